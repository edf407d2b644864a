// Text built piece by piece, in the manner of fmt's memory_buffer: a short
// text held in place, and a growing buffer written through a cursor on the
// room asked for. Every write is checked against the room it has; one that
// would overrun it throws std::length_error instead.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

namespace lcd {

[[noreturn]] inline void TextOverflow() {
  throw std::length_error("text written past the room it was given");
}

// Copies text to p and returns its end. Pieces of up to 32 bytes, the codes
// and comments of table lines, are copied without a call: two copies of
// width bytes that meet or overlap cover width to 2 * width.
inline char* CopyText(char* p, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  const auto copy = [&](std::size_t width) {
    char head[16], tail[16];
    std::memcpy(head, from, width);
    std::memcpy(tail, from + n - width, width);
    std::memcpy(p, head, width);
    std::memcpy(p + n - width, tail, width);
  };
  if (n > 32) {
    std::memcpy(p, from, n);
  } else if (n >= 16) {
    copy(16);
  } else if (n >= 8) {
    copy(8);
  } else if (n >= 4) {
    copy(4);
  } else {
    for (std::size_t k = 0; k < n; ++k) p[k] = from[k];
  }
  return p + n;
}

// A text of at most N bytes, held in place. All N bytes can be copied at
// once (TextBuffer::Cursor::PutWhole), the ones past the text being zero.
// Aligned to a power of two, so that a table of them is indexed by a shift.
template <std::size_t N>
class alignas(std::bit_ceil(N + 1)) SmallText {
  static_assert(N > 0 && N < 256);

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr SmallText() = default;
  constexpr explicit SmallText(std::string_view text) {
    if (text.size() > N) TextOverflow();
    for (const char c : text) text_[size_++] = c;
  }

  void Append(std::string_view text) {
    if (text.size() > N - size_) TextOverflow();
    CopyText(text_.data() + size_, text);
    size_ = static_cast<std::uint8_t>(size_ + text.size());
  }
  void Clear() {
    text_.fill('\0');
    size_ = 0;
  }

  std::string_view View() const { return {text_.data(), size_}; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  const char* Data() const { return text_.data(); }

 private:
  std::array<char, N> text_{};
  std::uint8_t size_ = 0;
};

// A text that grows at its end. Room(size) gives a cursor on at least size
// more bytes; what is written through it becomes part of the text with
// Commit.
class TextBuffer {
 public:
  class Cursor {
   public:
    void Put(std::string_view text) {
      if (text.size() > Left()) TextOverflow();
      p_ = CopyText(p_, text);
    }
    void Put(char c) {
      if (p_ == end_) TextOverflow();
      *p_++ = c;
    }
    // text by a copy of all its N bytes, of which the first text.Size() stay.
    template <std::size_t N>
    void PutWhole(const SmallText<N>& text) {
      if (N > Left()) TextOverflow();
      std::memcpy(p_, text.Data(), N);
      p_ += text.Size();
    }
    // The text of each of codes in texts (a table of 256 texts), each by a
    // copy of all its N bytes: the room for all of them is checked at once.
    template <class Code, std::size_t Count, std::size_t N>
    void PutEach(std::span<const Code, Count> codes, const std::array<SmallText<N>, 256>& texts) {
      if (codes.size() > Left() / N) TextOverflow();
#pragma GCC unroll 8
      for (const Code code : codes) {
        const SmallText<N>& text = texts[code];
        std::memcpy(p_, text.Data(), N);
        p_ += text.Size();
      }
    }
    // The same when every text has width bytes, width no more than eight:
    // the first eight bytes of each copied where it goes, the next one
    // written over the rest.
    template <class Code, std::size_t Count, std::size_t N>
    void PutEachOfWidth(std::span<const Code, Count> codes,
                        const std::array<SmallText<N>, 256>& texts, std::size_t width) {
      static_assert(N >= 8);
      if (width > 8 || codes.size() > Left() ||
          (codes.size() != 0 && (codes.size() - 1) * width + 8 > Left())) {
        TextOverflow();
      }
      for (std::size_t i = 0; i < codes.size(); ++i) {
        std::memcpy(p_ + i * width, texts[codes[i]].Data(), 8);
      }
      p_ += codes.size() * width;
    }
    // Takes back the last n bytes written.
    void Unput(std::size_t n) {
      if (n > Written()) TextOverflow();
      p_ -= n;
    }
    // Where the next byte goes, to be given to Since later.
    std::size_t Mark() const {
      return Written();
    }
    // The bytes written since mark, to be changed in place.
    std::span<char> Since(std::size_t mark) const {
      if (mark > Written()) TextOverflow();
      return {begin_ + mark, Written() - mark};
    }
    std::size_t Written() const {
      return static_cast<std::size_t>(p_ - begin_);
    }
    std::size_t Left() const {
      return static_cast<std::size_t>(end_ - p_);
    }

   private:
    friend class TextBuffer;
    Cursor(char* begin, char* end) : begin_(begin), p_(begin), end_(end) {}
    char* begin_;
    char* p_;
    char* end_;
  };

  Cursor Room(std::size_t size) {
    if (size > capacity_ - size_) Grow(size);
    return Cursor(data_.get() + size_, data_.get() + size_ + size);
  }
  void Commit(const Cursor& cursor) {
    if (cursor.begin_ != data_.get() + size_ || cursor.Written() > capacity_ - size_) {
      TextOverflow();
    }
    size_ += cursor.Written();
  }
  // Room for size more bytes from now on.
  void Reserve(std::size_t size) {
    if (size > capacity_ - size_) Grow(size);
  }
  void Append(std::string_view text) {
    Cursor cursor = Room(text.size());
    cursor.Put(text);
    Commit(cursor);
  }

  std::string_view View() const {
    return {data_.get(), size_};
  }
  std::size_t Size() const {
    return size_;
  }
  void Clear() {
    size_ = 0;
  }

 private:
  // Room for size more bytes, the text kept.
  void Grow(std::size_t size);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace lcd
