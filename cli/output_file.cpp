#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "cli/command.h"

namespace lcd::cli {
namespace {

namespace fs = std::filesystem;

struct FileId {
  dev_t device;
  ino_t inode;
  friend bool operator==(const FileId&, const FileId&) = default;
};

std::optional<FileId> IdOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

[[noreturn]] void Fail(const std::string& path, int error) {
  throw Failure{"cannot write '" + path + "': " + std::strerror(error)};
}

// The file that path names: its symbolic links followed (a dangling one to
// the file it would create), as an absolute path.
std::string FollowLinks(const std::string& path) {
  fs::path at = fs::absolute(path);
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      std::error_code error;
      const fs::path whole = fs::weakly_canonical(at, error);
      return (error ? at : whole).string();
    }
    const fs::path link = fs::read_symlink(at);
    at = link.is_absolute() ? link : at.parent_path() / link;
  }
  Fail(path, ELOOP);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string MakeName(const std::string& name, bool target) {
  std::string out;
  // Names ending "(member)" are members of an archive to make.
  if (name.ends_with(')') && name.find('(') != std::string::npos) return {};
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    switch (c) {
      case ';':
      case '\t':
      case '\n':
      case '\r':
        return {};
      case '\\': {
        if (i + 1 == name.size()) return {};  // would join the next line
        const char next = name[i + 1];
        if ((next == '%' && target) || (next == '|' && !target)) return {};
        const bool doubled =
            next == ' ' || next == '#' || next == ':' || next == '*' || next == '?' || next == '[';
        out += doubled ? "\\\\" : "\\";
        break;
      }
      case ' ':
      case '#':
      case ':':
      case '*':
      case '?':
      case '[':
        out += '\\';
        out += c;
        break;
      case '$':
        out += "$$";
        break;
      case '=':
        out += "$(or =)";
        break;
      case '%':
        out += target ? "\\%" : "%";
        break;
      case '|':
        out += target ? "|" : "\\|";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void OutputFiles::Reads(const std::string& path) {
  inputs_.push_back(path);
}

void OutputFiles::Writes(const std::string& path, std::string data) {
  outputs_.push_back({path, FollowLinks(path), std::move(data), {}, false});
}

void OutputFiles::Commit() {
  // Nothing is written before every output is known to be safe.
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    Output& output = outputs_[i];
    const auto id = IdOf(output.target);
    struct stat info {};
    if (id && ::stat(output.target.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) Fail(output.path, EISDIR);
      output.special = !S_ISREG(info.st_mode);
    }
    for (const std::string& input : inputs_) {
      if (id && IdOf(input) == id) {
        throw Failure{"'" + output.path + "' is '" + input +
                      "', which the command reads: it is not written over"};
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      const auto other = IdOf(outputs_[j].target);
      if ((id && other == id) || outputs_[j].target == output.target) {
        throw Failure{"'" + output.path + "' and '" + outputs_[j].path +
                      "' are one file: each output needs its own"};
      }
    }
  }
  const auto remove_temporaries = [&] {
    for (Output& output : outputs_) {
      if (!output.temporary.empty()) ::unlink(output.temporary.c_str());
    }
  };
  const mode_t new_mode = NewFileMode();
  for (Output& output : outputs_) {
    if (output.special) continue;
    const fs::path target(output.target);
    std::string hidden = ".";
    hidden.append(target.filename().string()).append(".XXXXXX");
    std::string name = target.parent_path() / hidden;
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
      const int error = errno;
      remove_temporaries();
      Fail(output.path, error);
    }
    output.temporary = name;
    struct stat old {};
    const mode_t mode = ::stat(output.target.c_str(), &old) == 0 ? (old.st_mode & 07777) : new_mode;
    const bool written = WriteAll(fd, output.data) && ::fchmod(fd, mode) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written) {
      remove_temporaries();
      Fail(output.path, written ? errno : error);
    }
  }
  for (Output& output : outputs_) {
    if (!output.special) continue;
    const int fd = ::open(output.target.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && WriteAll(fd, output.data);
    const int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) {
      remove_temporaries();
      Fail(output.path, errno);
    }
    if (!written) {
      remove_temporaries();
      Fail(output.path, error);
    }
  }
  for (Output& output : outputs_) {
    if (output.special) continue;
    if (::rename(output.temporary.c_str(), output.target.c_str()) != 0) {
      const int error = errno;
      remove_temporaries();
      Fail(output.path, error);
    }
    output.temporary.clear();
  }
}

}  // namespace lcd::cli
