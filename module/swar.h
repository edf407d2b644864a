// Eight bytes at a time in one machine word, for the readers' fast ways:
// which bytes are blanks, digits or a given byte, and the value of a run of
// digits. The first byte is the word's lowest, as on a little-endian
// machine; elsewhere kAvailable is false and the readers read byte by byte.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lcd::swar {

inline constexpr bool kAvailable = std::endian::native == std::endian::little;

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHigh = 0x8080808080808080;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;

// The eight bytes from p.
inline std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Each flag below is the high bit of its byte, exact for every byte (no
// carry runs from one byte into the next).

// Bytes up to ' ' (0x00-0x20): what the readers take as blanks.
inline std::uint64_t Blanks(std::uint64_t word) {
  return ~(word | ((word & kLow7) + kOnes * 0x5F)) & kHigh;
}

// Bytes that are 0.
inline std::uint64_t Zeros(std::uint64_t word) {
  return ~(((word & kLow7) + kLow7) | word) & kHigh;
}

// Bytes equal to c.
inline std::uint64_t Bytes(std::uint64_t word, unsigned char c) {
  return Zeros(word ^ (kOnes * c));
}

// Bytes other than '0'-'9'.
inline std::uint64_t NonDigits(std::uint64_t word) {
  const std::uint64_t t = word ^ (kOnes * '0');  // a digit's value, or 10 and more
  return (t | ((t & kLow7) + kOnes * (0x80 - 10))) & kHigh;
}

// The place of the first flagged byte, 8 when none is.
inline int First(std::uint64_t flags) {
  return std::countr_zero(flags) / 8;  // countr_zero(0) is 64
}

// The value of the first n digits of word, 1 <= n <= 8.
inline std::uint64_t DigitsValue(std::uint64_t word, int n) {
  // The digits moved to the top, the bytes below them read as leading 0s.
  std::uint64_t v = (word << (8 * (8 - n))) & (kOnes * 0x0F);
  v = (v * (10 * 256 + 1)) >> 8;                                                     // pairs
  v = ((v & 0x00FF00FF00FF00FF) * (100 * 65536 + 1)) >> 16;                          // fours
  return ((v & 0x0000FFFF0000FFFF) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;  // eight
}

// The flags of the first n bytes, 1 <= n <= 8.
inline std::uint64_t FirstBytes(int n) {
  return kHigh >> (8 * (8 - n));
}

// The flags as the bits 0-7 of a byte, bit i for byte i.
inline std::uint64_t Gathered(std::uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080) >> 56;
}

// How many bytes c the bytes [begin, end) hold: sixteen at a time with
// SSE2, else eight.
inline std::size_t Count(const char* begin, const char* end, unsigned char c) {
  std::size_t count = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
  while (end - begin >= 16) {
    // Each byte of counts counts its place's bytes c, for up to 255 times 16.
    const std::ptrdiff_t blocks = std::min<std::ptrdiff_t>((end - begin) / 16, 255);
    __m128i counts = _mm_setzero_si128();
    for (std::ptrdiff_t i = 0; i < blocks; ++i, begin += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, wanted));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());  // two sums of eight
    count += static_cast<std::size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
  }
#endif
  for (; end - begin >= 8; begin += 8) {
    count += ((Bytes(Load(begin), c) >> 7) * kOnes) >> 56;  // the flags summed in the top byte
  }
  for (; begin < end; ++begin) count += static_cast<unsigned char>(*begin) == c;
  return count;
}

// The blank flags of 64 bytes, bit i for byte i: eight bytes at a time, or
// sixteen with SSE2 (every x86-64 has it).
inline std::uint64_t BlankBitsByWords(const char* chunk) {
  std::uint64_t mask = 0;
  for (int w = 0; w < 8; ++w) mask |= Gathered(Blanks(Load(chunk + 8 * w))) << (8 * w);
  return mask;
}
#if defined(__SSE2__)
inline std::uint64_t BlankBits(const char* chunk) {
  const __m128i space = _mm_set1_epi8(' ');
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * i));
    const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);  // <= ' '
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(blank))} << (16 * i);
  }
  return mask;
}
#else
inline std::uint64_t BlankBits(const char* chunk) {
  return BlankBitsByWords(chunk);
}
#endif

// The blank flags of the 64 bytes of text from offset on, bit i for byte i;
// the bytes from size on count as blanks (up to 7 bytes past them are read).
inline std::uint64_t BlankMask(const char* text, std::size_t size, std::size_t offset) {
  if (offset >= size) return ~std::uint64_t{0};
  const std::size_t left = size - offset;
  const char* const chunk = text + offset;
  if (left >= 64) return BlankBits(chunk);
  std::uint64_t mask = 0;
  for (std::size_t w = 0; 8 * w < left; ++w) {
    mask |= Gathered(Blanks(Load(chunk + 8 * w))) << (8 * w);
  }
  return mask | (~std::uint64_t{0} << left);
}

// Where the word at offset of text ends, looked for a byte at a time.
inline std::size_t WordEnd(const char* text, std::size_t size, std::size_t offset) {
  offset = std::min(offset, size);
  while (offset<size&& static_cast<unsigned char>(text[offset])> ' ') ++offset;
  return offset;
}

// The words of a text, runs of bytes above ' ' (the blanks are the bytes up
// to ' '), found 64 bytes at a time: each byte's blank flag is one bit of a
// mask, and the words begin where a flag falls. The bytes from end on count
// as blanks; up to 7 bytes past end are read.
class Words {
 public:
  Words(const char* begin, const char* end)
      : text_(begin),
        size_(static_cast<std::size_t>(end - begin)),
        blanks_(BlankMask(text_, size_, 0)),
        next_(BlankMask(text_, size_, 64)),
        starts_(~blanks_ & ((blanks_ << 1) | 1)) {}

  // The next word, false after the last.
  bool Next(const char*& word, std::size_t& size) {
    while (starts_ == 0) {
      base_ += 64;
      if (base_ >= size_) return false;
      const std::uint64_t carry = blanks_ >> 63;  // the last byte before was a blank
      blanks_ = next_;
      next_ = BlankMask(text_, size_, base_ + 64);
      starts_ = ~blanks_ & ((blanks_ << 1) | carry);
    }
    const int start = std::countr_zero(starts_);
    starts_ &= starts_ - 1;
    const std::size_t at = base_ + static_cast<std::size_t>(start);
    word = text_ + at;
    if (const std::uint64_t after = blanks_ >> start; after != 0) {
      size = static_cast<std::size_t>(std::countr_zero(after));
    } else if (next_ != 0) {  // on into the next 64 bytes
      size = static_cast<std::size_t>(64 - start + std::countr_zero(next_));
    } else {  // longer still
      size = WordEnd(text_, size_, base_ + 128) - at;
    }
    return true;
  }

 private:
  const char* text_;
  std::size_t size_;
  std::size_t base_ = 0;  // the 64 bytes being read begin here
  std::uint64_t blanks_;  // their blank flags
  std::uint64_t next_;    // those of the 64 bytes after them
  std::uint64_t starts_;  // the words that begin in them, not yet taken
};

}  // namespace lcd::swar
