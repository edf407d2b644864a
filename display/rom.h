// The character ROM of the display: the glyph that each display code shows.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "codes/lcd_codes.h"
#include "glyph/glyph_table.h"

namespace lcd {

// The glyphs of a character ROM, by display code. Codes 00-0F address the
// eight user characters (each twice) and have no ROM glyph; a code the ROM
// does not draw shows blank.
class RomGlyphs {
 public:
  // Reads the data format: a line "CC r0 r1 r2 r3 r4 r5 r6 r7" per code, all
  // in hexadecimal, row 0 first, bit 4 the leftmost column; "#" starts a
  // comment line. The error names the line.
  static std::variant<RomGlyphs, std::string> Parse(std::string_view text);

  const GlyphRows& Rows(LcdCode code) const { return rows_[code]; }
  bool Has(LcdCode code) const { return present_[code]; }

 private:
  std::array<GlyphRows, 256> rows_{};
  std::bitset<256> present_;
};

// The Cyrillic ROM of the modules the display codes are made for.
const RomGlyphs& CyrillicRom();

// A data file the library was built with, by its name without ".txt"
// ("cyrillic-rom-5x8"); empty for another name.
std::string_view DataFile(std::string_view name);

// The data text of the Cyrillic ROM's glyphs.
inline std::string_view CyrillicRomData() {
  return DataFile("cyrillic-rom-5x8");
}

// What choosing entry index (0-222) of the character list loads: the
// built-in glyph for the first 21 entries, after them the ROM's glyph of the
// display code that the entry's character maps to; nothing for an entry
// whose character has no display code, or an index outside the list.
std::optional<Glyph> CharacterListGlyph(int index);

}  // namespace lcd
