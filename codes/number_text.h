// Each code's text in a number base, as the table writers copy it. Internal
// to the library.
#pragma once

#include <array>
#include <string>

#include "codes/format.h"
#include "codes/text_buffer.h"

namespace lcd::detail {

// A code's text, "0x48" or "B'01000'", followed by a separator when it has
// one: the longest, "0b11111111, ", has 12 bytes.
using NumberText = SmallText<16>;
using NumberTexts = std::array<NumberText, 256>;

// value (0-255) in base: a glyph row (up to 0x1F) in five binary digits,
// a whole byte in eight.
std::string Number(unsigned value, NumberBase base);

// Every code's text in base.
const NumberTexts& NumbersIn(NumberBase base);

// Every code's text in the base format writes a table of glyph rows, or of
// text, in, each followed by the format's separator; sameWidth, when every
// one has that many bytes and no more than eight ("0x48, "), else 0.
struct SeparatedNumbers {
  NumberTexts texts;
  std::size_t sameWidth = 0;
};
const SeparatedNumbers& NumbersWithSeparator(const OutputFormat& format, bool glyph_rows);

}  // namespace lcd::detail
