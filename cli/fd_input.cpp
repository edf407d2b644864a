#include "cli/fd_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace lcd::cli {

FdStreamBuf::int_type FdStreamBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw std::system_error(errno, std::generic_category());
  if (got == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

std::streamsize FdStreamBuf::xsgetn(char_type* s, std::streamsize n) {
  // What the buffer holds first, then as many reads as it takes, up to the
  // end of the input.
  std::streamsize got = std::min<std::streamsize>(egptr() - gptr(), n);
  if (got > 0) {
    std::memcpy(s, gptr(), static_cast<std::size_t>(got));
    setg(eback(), gptr() + got, egptr());
  }
  while (got < n) {
    const ssize_t read = ::read(fd_, s + got, static_cast<std::size_t>(n - got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) throw std::system_error(errno, std::generic_category());
    if (read == 0) break;
    got += read;
  }
  return got;
}

std::streamsize FdStreamBuf::showmanyc() {
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || at >= info.st_size) return 0;
  return static_cast<std::streamsize>(info.st_size - at);
}

}  // namespace lcd::cli
