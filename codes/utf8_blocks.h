// UTF-8 read a block of bytes at a time where it holds only ASCII and
// characters of two bytes: sixteen bytes with SSE2, eight elsewhere.
// Internal to the library.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lcd::detail {

// The number of bits set in the low 16 bits of bits (a table: the amd64
// baseline has no instruction for it).
inline std::size_t Ones(std::uint32_t bits) {
  static constexpr auto kOnes = [] {
    std::array<std::uint8_t, 256> ones{};
    for (std::size_t i = 0; i < ones.size(); ++i) {
      ones[i] = static_cast<std::uint8_t>((i & 1) + ones[i / 2]);
    }
    return ones;
  }();
  return std::size_t{kOnes[bits & 0xFF]} + kOnes[(bits >> 8) & 0xFF];
}

// What a block holds when it is read at once.
struct ShortBlock {
  std::size_t take = 0;        // its bytes, or one fewer when its last byte begins a character
  std::size_t characters = 0;  // the characters that begin in the bytes taken
  bool pair_last = false;      // the last byte taken ends a character of two bytes
};

// First bytes whose six low bits lie in [low, high]: 0xC2-0xDF are
// {0x02, 0x1F}.
struct FirstBytes {
  std::uint8_t low;
  std::uint8_t high;
};

// The block of Width bytes at p (p where a character begins) when it holds
// only ASCII and whole characters of two bytes (the last byte may be the
// first of one), each with a first byte in one of the ranges; nothing when
// it holds anything else. Sixteen bytes with SSE2, eight as one word.
template <std::size_t Width, std::size_t Ranges>
std::optional<ShortBlock> ReadShortBlockOf(const std::uint8_t* p,
                                           const FirstBytes (&ranges)[Ranges]) {
  static_assert(Width == 8 || Width == 16);
  std::uint32_t high = 0, firsts = 0, allowed = 0;
  if constexpr (Width == 16) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    high = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
    if (high == 0) return ShortBlock{Width, Width, false};
    // As signed bytes, the first bytes 0xC0-0xFF are the ones above -65
    // among the high ones.
    firsts = high & static_cast<std::uint32_t>(
                        _mm_movemask_epi8(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-65))));
    const __m128i low = _mm_and_si128(bytes, _mm_set1_epi8(0x3F));
    for (const FirstBytes& range : ranges) {
      const __m128i within =
          _mm_and_si128(_mm_cmpgt_epi8(low, _mm_set1_epi8(static_cast<char>(range.low - 1))),
                        _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(range.high + 1)), low));
      allowed |= static_cast<std::uint32_t>(_mm_movemask_epi8(within));
    }
#endif
  } else {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    // Bit 7 of each byte, gathered into bits 0-7 (a multiply that carries
    // nothing: each product bit comes from one byte).
    const auto gather = [](std::uint64_t bits) {
      return static_cast<std::uint32_t>(((bits >> 7) * 0x0102040810204080u) >> 56);
    };
    const std::uint64_t top = word & kHigh;
    if (top == 0) return ShortBlock{Width, Width, false};
    high = gather(top);
    firsts = gather(top & (word << 1));
    const std::uint64_t low = word & (kOnes * 0x3F);
    for (const FirstBytes& range : ranges) {
      const std::uint64_t within =
          (low + kOnes * (0x80 - range.low)) & ~(low + kOnes * (0x7F - range.high)) & kHigh;
      allowed |= gather(within);
    }
  }
  constexpr std::uint32_t kAll = (std::uint32_t{1} << Width) - 1;
  const std::uint32_t follows = high & ~firsts;
  // Each continuation byte right after a first byte, and no other.
  if (follows != ((firsts << 1) & kAll) || (firsts & ~allowed) != 0) return std::nullopt;
  ShortBlock block;
  const bool first_last = (firsts >> (Width - 1)) != 0;
  block.take = first_last ? Width - 1 : Width;
  block.characters = block.take - Ones(follows);
  block.pair_last = ((follows >> (block.take - 1)) & 1) != 0;
  return block;
}

#if defined(__SSE2__)
inline constexpr std::size_t kShortBlock = 16;
#else
inline constexpr std::size_t kShortBlock = 8;
#endif

template <std::size_t Ranges>
std::optional<ShortBlock> ReadShortBlock(const std::uint8_t* p,
                                         const FirstBytes (&ranges)[Ranges]) {
  return ReadShortBlockOf<kShortBlock>(p, ranges);
}

}  // namespace lcd::detail
