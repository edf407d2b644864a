// A file descriptor as an input stream buffer that tells read errors apart
// from the end of the input.
#pragma once

#include <array>
#include <streambuf>

namespace lcd::cli {

// Reads fd (which it does not close). A failed read throws std::system_error
// with the read's error; a stream over this buffer then sets badbit and,
// when badbit is among its exceptions, passes the error on. in_avail()
// tells the bytes left of a regular file. sgetn of more than the buffer
// holds reads the rest straight into the caller's bytes.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;
  std::streamsize showmanyc() override;
  std::streamsize xsgetn(char_type* s, std::streamsize n) override;

 private:
  int fd_;
  std::array<char, 1 << 16> buffer_{};
};

}  // namespace lcd::cli
