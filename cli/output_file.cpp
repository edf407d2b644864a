#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "cli/command.h"
#include "codes/ascii.h"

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

// An input's file: for "-", standard input's when it is a regular file (a
// terminal or a pipe that is read holds nothing to write over).
std::optional<FileId> InputIdOf(const std::string& path) {
  if (path != "-") return IdOf(path);
  struct stat info {};
  if (::fstat(0, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

[[noreturn]] void Fail(const std::string& path, int error) {
  throw Failure{"cannot write '" + path + "': " + std::strerror(error)};
}

// The descriptor of the program's own that an absolute name names:
// /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, and N in the process's
// /proc/…/fd. Opening such a name would open the file anew (from its start,
// truncated, not appending) or fail (a pipe's link names no file).
std::optional<int> DescriptorNamed(const fs::path& absolute) {
  const std::string name = absolute.lexically_normal().string();
  if (name == "/dev/stdin") return 0;
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string_view folder :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    if (!name.starts_with(folder)) continue;
    const std::string_view number = std::string_view(name).substr(folder.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
    if (!number.empty() && error == std::errc() && end == number.data() + number.size() &&
        ascii::IsDigit(number[0])) {
      return fd;
    }
  }
  return std::nullopt;
}

// The file that path names: its symbolic links followed (a dangling one to
// the file it would create), as an absolute path; or the program's own
// descriptor that it or a link on the way names.
struct Named {
  std::string target;
  int descriptor = -1;
};

Named Resolve(const std::string& path) {
  fs::path at = fs::absolute(path);
  for (int depth = 0; depth < 40; ++depth) {
    if (const auto fd = DescriptorNamed(at)) return {at.string(), *fd};
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      std::error_code error;
      const fs::path whole = fs::weakly_canonical(at, error);
      return {(error ? at : whole).string()};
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
  Named named = Resolve(path);
  outputs_.push_back({path, std::move(named.target), std::move(data), {}, false, named.descriptor});
}

void OutputFiles::Commit() {
  // The file an output names, and whether it is written directly: a
  // descriptor is, and so is any file but a regular one.
  const auto id_of = [](Output& output) -> std::optional<FileId> {
    struct stat info {};
    if (output.descriptor >= 0) {
      if (::fstat(output.descriptor, &info) != 0) Fail(output.path, errno);
    } else if (::stat(output.target.c_str(), &info) != 0) {
      return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) Fail(output.path, EISDIR);
    output.special = output.descriptor >= 0 || !S_ISREG(info.st_mode);
    return FileId{info.st_dev, info.st_ino};
  };
  // Nothing is written before every output is known to be safe.
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    Output& output = outputs_[i];
    const auto id = id_of(output);
    for (const std::string& input : inputs_) {
      if (id && InputIdOf(input) == id) {
        const std::string name = input == "-" ? "standard input" : "'" + input + "'";
        throw Failure{"'" + output.path + "' is " + name +
                      ", which the command reads: it is not written over"};
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      const auto other = id_of(outputs_[j]);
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
    if (output.descriptor >= 0) {
      if (!WriteAll(output.descriptor, output.data)) {
        const int error = errno;
        remove_temporaries();
        Fail(output.path, error);
      }
      continue;
    }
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
