// Reading an input stream in large blocks, a line or a block at a time,
// without a copy of the whole input (an input may be larger than memory).
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace lcd {

class BlockReader {
 public:
  explicit BlockReader(std::istream& in, std::size_t block = std::size_t{1} << 20)
      : in_(in), block_(block) {}

  // The next line without its line break ("\r\n" or "\n"), false at the end.
  // The view lasts until the next call. Line numbers count from 1.
  bool NextLine(std::string_view& line);
  long LineNumber() const { return line_number_; }
  // The stream failed (not its end): a read error.
  bool Failed() const { return in_.bad(); }

 private:
  bool Fill();  // more bytes after the unread ones; false at the end
  std::istream& in_;
  std::size_t block_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;
  long line_number_ = 0;
};

}  // namespace lcd
