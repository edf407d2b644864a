#include "codes/number_text.h"

#include <algorithm>

namespace lcd::detail {

std::string Number(unsigned value, NumberBase base) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  switch (base) {
    case NumberBase::Decimal:
      return std::to_string(value);
    case NumberBase::Hex0x:
      return std::string("0x") + kHex[(value >> 4) & 0xF] + kHex[value & 0xF];
    case NumberBase::Binary0b:
    case NumberBase::BinaryQuoted:
    case NumberBase::BinaryB: {
      const int width = value > 0x1F ? 8 : 5;  // a glyph row, or a whole byte
      std::string bits;
      for (int bit = width - 1; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
      if (base == NumberBase::BinaryQuoted) return "B'" + bits + "'";
      return (base == NumberBase::BinaryB ? "B" : "0b") + bits;
    }
  }
  return {};
}

namespace {

constexpr std::size_t kBases = 5;

NumberTexts TextsOf(NumberBase base, std::string_view separator) {
  NumberTexts texts;
  for (unsigned value = 0; value < texts.size(); ++value) {
    texts[value].Append(Number(value, base));
    texts[value].Append(separator);
  }
  return texts;
}

}  // namespace

const NumberTexts& NumbersIn(NumberBase base) {
  static const std::array<NumberTexts, kBases> texts = [] {
    std::array<NumberTexts, kBases> all;
    for (std::size_t b = 0; b < all.size(); ++b) all[b] = TextsOf(static_cast<NumberBase>(b), "");
    return all;
  }();
  return texts[static_cast<std::size_t>(base)];
}

const SeparatedNumbers& NumbersWithSeparator(const OutputFormat& format, bool glyph_rows) {
  // For the formats by their index, in their text base and their glyph base.
  static const std::vector<std::array<SeparatedNumbers, 2>> texts = [] {
    std::vector<std::array<SeparatedNumbers, 2>> all(OutputFormats().size());
    for (const OutputFormat& each : OutputFormats()) {
      for (const bool glyph : {false, true}) {
        SeparatedNumbers& numbers = all[each.index][glyph ? 1 : 0];
        numbers.texts = TextsOf(glyph ? each.glyphNumbers : each.numbers, each.separator);
        const std::size_t width = numbers.texts[0].Size();
        const bool same = std::all_of(numbers.texts.begin(), numbers.texts.end(),
                                      [&](const NumberText& text) { return text.Size() == width; });
        numbers.sameWidth = same && width <= 8 ? width : 0;
      }
    }
    return all;
  }();
  return texts.at(format.index)[glyph_rows ? 1 : 0];
}

}  // namespace lcd::detail
