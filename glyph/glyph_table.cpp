#include "glyph/glyph_table.h"

#include "codes/text_encoding.h"

namespace lcd {

std::string GlyphDataLine(const Glyph& glyph, std::string_view comment) {
  std::string line = "   DB ";
  for (int row = 0; row < kGlyphRows; ++row) {
    const int value = RowValue(glyph, row);
    if (value <= 9) line += '0';
    line += std::to_string(value);
    if (row + 1 < kGlyphRows) line += ',';
  }
  return line + " ;" + std::string(comment);
}

ListingText MakeGlyphTable(const Glyph& glyph, std::string_view label) {
  ListingText table;
  table.Add(HeaderLine(kGlyphHeader));
  table.Add(std::string(label) + ":");
  table.Add(GlyphDataLine(glyph, kGlyphComment));
  return table;
}

Glyph GlyphFromRows(const GlyphRows& rows) {
  // Row by row, and in a row from column 4 to column 0.
  Glyph glyph;
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int column = kGlyphColumns - 1; column >= 0; --column) {
      const bool on = (rows[static_cast<std::size_t>(row)] >> (kGlyphColumns - 1 - column)) & 1;
      glyph.Set(row, column, on ? CellColour::Black : CellColour::White);
    }
  }
  return glyph;
}

GlyphRows RowsOf(const Glyph& glyph) {
  GlyphRows rows{};
  for (int row = 0; row < kGlyphRows; ++row) {
    rows[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(RowValue(glyph, row));
  }
  return rows;
}

Glyph LoadBuiltinGlyph(Glyph glyph, int index) {
  if (index < 0 || index >= static_cast<int>(BuiltinGlyphs.size())) return glyph;
  return GlyphFromRows(BuiltinGlyphs[static_cast<std::size_t>(index)]);
}

std::string CharListItem(int n) {
  const auto c = FromWindows1251(static_cast<std::uint8_t>(n));
  std::string item = "?";
  if (c && !BreaksListing(*c)) item = Windows1251ToUtf8(std::string(1, static_cast<char>(n)));
  return item + " (" + std::to_string(n) + ")";
}

}  // namespace lcd
