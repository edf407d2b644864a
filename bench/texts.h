// The texts the benchmarks convert: Cyrillic and Latin mixed, as a firmware's
// messages are, of a given length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lcd::bench {

inline constexpr std::string_view kMixedPiece = "Бегущая строка: Temperature 25 C, Влажность 40%; ";

// The piece repeated and cut to exactly characters characters.
inline std::string MixedText(std::size_t characters) {
  std::string text;
  for (std::size_t count = 0, i = 0; count < characters; ++count) {
    std::size_t size = 1;  // the character's bytes: its first and continuation bytes
    while (i + size < kMixedPiece.size() &&
           (static_cast<unsigned char>(kMixedPiece[i + size]) & 0xC0) == 0x80) {
      ++size;
    }
    text += kMixedPiece.substr(i, size);
    i = (i + size) % kMixedPiece.size();
  }
  return text;
}

// Whole pieces, up to bytes bytes.
inline std::string MixedTextOfBytes(std::size_t bytes) {
  std::string text;
  while (text.size() + kMixedPiece.size() <= bytes) text += kMixedPiece;
  return text;
}

}  // namespace lcd::bench
