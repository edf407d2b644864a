#include "module/lines.h"

#include <algorithm>
#include <cstring>

namespace lcd {

bool BlockReader::Fill() {
  if (at_end_) return false;
  // Keep the unread bytes, and room for a read after them.
  const std::size_t unread = end_ - begin_;
  read_ = read_ == 0 ? std::min<std::size_t>(block_, 64 * 1024) : std::min(block_, read_ * 2);
  if (capacity_ < unread + read_) {
    const std::size_t capacity = std::max(unread + read_, capacity_ * 2);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity + kPadding);
    if (unread > 0) std::memcpy(bigger.get(), buffer_.get() + begin_, unread);
    buffer_ = std::move(bigger);
    capacity_ = capacity;
  } else if (begin_ > 0 && unread > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
  }
  begin_ = 0;
  end_ = unread;
  const std::streamsize got =
      in_.rdbuf() == nullptr
          ? 0
          : in_.rdbuf()->sgetn(buffer_.get() + end_, static_cast<std::streamsize>(read_));
  if (got <= 0) {
    at_end_ = true;
    std::memset(buffer_.get() + end_, 0, kPadding);
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  std::memset(buffer_.get() + end_, 0, kPadding);
  return true;
}

bool BlockReader::NextLine(std::string_view& line) {
  std::size_t searched = begin_;
  for (;;) {
    if (searched < end_) {
      const char* start = buffer_.get() + begin_;
      const void* found = std::memchr(buffer_.get() + searched, '\n', end_ - searched);
      if (found != nullptr) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
        line = std::string_view(start, length);
        begin_ += length + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++line_number_;
        return true;
      }
    }
    const std::size_t offset = end_ - begin_;
    if (!Fill()) {
      if (begin_ == end_) return false;
      line = std::string_view(buffer_.get() + begin_, end_ - begin_);  // the last, unended
      begin_ = end_;
      if (line.ends_with('\r')) line.remove_suffix(1);
      ++line_number_;
      return true;
    }
    searched = begin_ + offset;
  }
}

bool BlockReader::NextLines(std::string_view& lines) {
  std::size_t known = 0;  // the first unread bytes, known to hold no line break
  for (;;) {
    // The last line break of the unread bytes ends the block.
    std::size_t last = end_;
    while (last > begin_ + known && buffer_[last - 1] != '\n') --last;
    if (last > begin_ + known) {
      lines = std::string_view(buffer_.get() + begin_, last - begin_);
      begin_ = last;
      return true;
    }
    known = end_ - begin_;
    if (!Fill()) {
      if (begin_ == end_) return false;
      lines = std::string_view(buffer_.get() + begin_, end_ - begin_);  // the last, unended
      begin_ = end_;
      return true;
    }
  }
}

bool BlockReader::NextWords(std::string_view& words) {
  std::size_t known = 0;  // the first unread bytes, known to hold no blank
  for (;;) {
    // The last blank of the unread bytes ends the block.
    std::size_t last = end_;
    while (last > begin_ + known && static_cast<unsigned char>(buffer_[last - 1]) > ' ') --last;
    if (last > begin_ + known) {
      words = std::string_view(buffer_.get() + begin_, last - begin_);
      begin_ = last;
      return true;
    }
    known = end_ - begin_;
    if (!Fill()) {
      if (begin_ == end_) return false;
      words = std::string_view(buffer_.get() + begin_, end_ - begin_);  // the last word
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace lcd
