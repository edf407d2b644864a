// The input and output of lcdtables-cli's commands: the session's
// streams, the files they read, their encoding.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/fd_input.h"
#include "cli/messages.h"
#include "codes/text_encoding.h"
#include "display/art.h"
#include "project/project_font.h"

namespace lcd::cli {

std::optional<InputError> DecodeInPlace(std::string& bytes, Encoding encoding) {
  if (encoding == Encoding::Windows1251) {
    bytes = Windows1251ToUtf8(bytes);
    return std::nullopt;
  }
  if (const auto offset = FindInvalidUtf8(bytes)) {
    return InputError{Say(MessageKind::InvalidUtf8At, *offset)};
  }
  return std::nullopt;
}

std::variant<std::string, InputError> DecodeInput(std::string_view bytes, Encoding encoding) {
  std::string text(bytes);
  if (auto error = DecodeInPlace(text, encoding)) return *std::move(error);
  return text;
}

void Session::Decode(std::string& bytes, std::string_view what) const {
  if (auto error = DecodeInPlace(bytes, encoding)) {
    throw Failure{std::string(what) + ": " + Words(error->message)};
  }
}

void Session::WriteBytes(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Session::Write(std::string_view utf8) {
  if (encoding == Encoding::Utf8) {
    WriteBytes(utf8);
  } else {
    WriteBytes(Utf8ToWindows1251(utf8));
  }
}

void Session::Flag(const lcd::Flag& flag) {
  if (flag.table.empty()) {
    Flag(Words(flag.what), Words(flag.reason));
  } else {
    Flag("table " + flag.table + ": " + Words(flag.what), Words(flag.reason));
  }
}

void Session::Flag(std::string_view what, std::string_view reason) {
  err_ << kProgram << ": " << what << ": " << reason << '\n';
  flagged_ = true;
}

void Session::Warn(std::string_view message) {
  err_ << kProgram << ": warning: " << message << '\n';
}

namespace {

// Reads in to its end, a piece at a time; a read error is a Failure that
// names what was read.
void ReadStream(std::istream& in, std::string_view what,
                const std::function<void(std::string_view)>& piece) {
  std::array<char, 1 << 16> chunk;
  const auto exceptions = in.exceptions();
  try {
    in.exceptions(std::ios::badbit);
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
      piece(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
  } catch (const std::system_error& error) {  // std::ios::failure too
    throw Failure{"cannot read " + std::string(what) + ": " + error.code().message()};
  }
  in.exceptions(exceptions);
}

// Runs read on the file at path as a stream, and closes it.
void WithFile(const std::string& path,
              const std::function<void(std::istream&, std::string_view what)>& read) {
  const std::string what = "'" + path + "'";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure{"cannot read " + what + ": " + std::strerror(errno)};
  FdStreamBuf buffer(fd);
  std::istream file(&buffer);
  try {
    read(file, what);
    ::close(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace

std::string ReadAll(std::istream& in, std::string_view what) {
  std::string data;
  const std::streamsize size = in.rdbuf() != nullptr ? in.rdbuf()->in_avail() : 0;
  if (size > 0) data.reserve(static_cast<std::size_t>(size) + 1);
  ReadStream(in, what, [&](std::string_view piece) { data.append(piece); });
  return data;
}

std::string ReadFile(const std::string& path) {
  std::string data;
  WithFile(path, [&](std::istream& file, std::string_view what) { data = ReadAll(file, what); });
  return data;
}

void ReadPieces(Session& session, const std::string& path,
                const std::function<void(std::string_view)>& piece) {
  if (path == "-") {
    ReadStream(session.Input(), "standard input", piece);
    return;
  }
  // Straight from the file, in large pieces: no stream between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure{"cannot read '" + path + "': " + std::strerror(errno)};
  std::vector<char> buffer(std::size_t{1} << 20);
  try {
    while (true) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw Failure{"cannot read '" + path + "': " + std::strerror(errno)};
      if (got == 0) break;
      piece(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

void DropByteOrderMark(std::string& text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

std::string ReadArt(Session& session, const std::string& path) {
  std::string art = path == "-" ? ReadAll(session.Input(), "standard input") : ReadFile(path);
  DropByteOrderMark(art);
  return art;
}

Project ReadProject(const std::string& path) {
  auto parsed = ParseProject(ReadFile(path));
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    throw Failure{path + ":" + std::to_string(error->line) + ":" + std::to_string(error->column) +
                  ": " + Words(error->message)};
  }
  Project project = std::get<Project>(std::move(parsed));
  project.font = ProjectFontPath(path, project.font);
  return project;
}

std::shared_ptr<const BitmapFont> ReadFont(const std::string& path) {
  LoadedFont loaded = LoadFontFile(path);
  if (loaded.problem && loaded.problem->kind == FontProblem::Kind::Unreadable) {
    throw Failure{"cannot read '" + path + "': " + std::strerror(loaded.problem->error)};
  }
  if (loaded.problem) throw Failure{"font '" + path + "': " + Words(loaded.problem->reason)};
  return std::move(loaded.font);
}

void LoadFont(Workspace& workspace) {
  const std::string& path = workspace.Current().font;
  if (!path.empty()) workspace.SetFont(ReadFont(path));
}

CharacterBank ReadBank(Session& session, const std::string& path) {
  auto parsed = ParseBankArt(ReadArt(session, path));
  if (auto* error = std::get_if<InputError>(&parsed)) {
    throw Failure{"bank " + (path == "-" ? std::string("input") : "'" + path + "'") + ": " +
                  Words(error->message)};
  }
  return std::get<CharacterBank>(parsed);
}

}  // namespace lcd::cli
