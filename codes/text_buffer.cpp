/*
 * Doubles the capacity, from at least 256 bytes, until the request fits, then moves the text, so
 * earlier cursors and views become invalid.
 */
#include "codes/text_buffer.h"

#include <cstdint>

namespace lcd {

void TextBuffer::Grow(std::size_t size) {
  std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
  while (capacity - size_ < size) {
    if (capacity > SIZE_MAX / 2) TextOverflow();
    capacity *= 2;
  }
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

}  // namespace lcd
