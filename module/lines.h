// Reading an input stream in large blocks, a line or a block of whole words
// at a time, without a copy of the whole input (an input may be larger than
// memory).
#pragma once

#include <istream>
#include <memory>
#include <string_view>

namespace lcd {

class BlockReader {
 public:
  // Reads up to block bytes at a time (less while the input is small).
  explicit BlockReader(std::istream& in, std::size_t block = std::size_t{1} << 20)
      : in_(in), block_(block) {}

  // At least this many bytes after a view can be read: the input's next
  // bytes, or zeros past its end (a reader may look at a word at a time).
  static constexpr std::size_t kPadding = 16;

  // The next line without its line break ("\r\n" or "\n"), false at the end.
  // The view lasts until the next call. Line numbers count from 1.
  bool NextLine(std::string_view& line);
  long LineNumber() const { return line_number_; }
  // The next bytes that end with a line break, or at the end of the input,
  // so that no line is cut; false at the end. Lines are not counted.
  bool NextLines(std::string_view& lines);
  // The next bytes that end with a blank (a space, a tab, a line break …,
  // any byte up to ' '), or at the end of the input, so that no word is cut;
  // false at the end. Lines are not counted.
  bool NextWords(std::string_view& words);
  // The stream failed (not its end): a read error.
  bool Failed() const { return in_.bad(); }

 private:
  bool Fill();  // more bytes after the unread ones; false at the end
  std::istream& in_;
  std::size_t block_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  std::size_t read_ = 0;  // how much to ask for: from 64 KiB up to block_
  bool at_end_ = false;
  long line_number_ = 0;
};

}  // namespace lcd
