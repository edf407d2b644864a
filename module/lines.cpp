#include "module/lines.h"

#include <cstring>

namespace lcd {

bool BlockReader::Fill() {
  if (at_end_) return false;
  // Keep the unread bytes, and room for a block after them.
  const std::size_t unread = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, unread);
    begin_ = 0;
    end_ = unread;
  }
  if (buffer_.size() < unread + block_) buffer_.resize(unread + block_);
  const std::streamsize got =
      in_.rdbuf() == nullptr
          ? 0
          : in_.rdbuf()->sgetn(buffer_.data() + end_, static_cast<std::streamsize>(block_));
  if (got <= 0) {
    at_end_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

bool BlockReader::NextLine(std::string_view& line) {
  std::size_t searched = begin_;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* found =
        searched < end_ ? std::memchr(buffer_.data() + searched, '\n', end_ - searched) : nullptr;
    if (found != nullptr) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
      line = std::string_view(start, length);
      begin_ += length + 1;
      if (line.ends_with('\r')) line.remove_suffix(1);
      ++line_number_;
      return true;
    }
    searched = end_;
    const std::size_t offset = searched - begin_;
    if (!Fill()) {
      if (begin_ == end_) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);  // the last, unended
      begin_ = end_;
      if (line.ends_with('\r')) line.remove_suffix(1);
      ++line_number_;
      return true;
    }
    searched = begin_ + offset;
  }
}

}  // namespace lcd
