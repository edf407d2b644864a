// Bars: a bar graph or progress bar drawn with a few user characters and
// the ROM's blank and full block, level by level; and its tables.
#pragma once

#include <string_view>
#include <vector>

#include "codes/format.h"
#include "display/preview.h"
#include "display/rom.h"
#include "glyph/glyph.h"

namespace lcd {

// A bar graph or progress bar of width × height cells.
enum class BarKind { Horizontal, Vertical };
struct BarDesign {
  std::vector<Glyph> glyphs;                 // the user characters, slot after slot
  std::vector<std::vector<LcdCode>> levels;  // level n: the codes of its cells
};
// Horizontal: width · 5 + 1 levels, from four partial glyphs (one to four
// columns from the left) and the ROM's blank and full block; vertical:
// height · 8 + 1 levels from seven partial glyphs (rows from the bottom),
// each level a column of cells from the top. Where the ROM has no full
// block, it takes a slot.
BarDesign DesignBar(BarKind kind, int width, int height, const RomGlyphs& rom, LcdCode base = 0);
// A bar at level as a display shows it from its top left.
DisplayText BarAt(const BarDesign& bar, BarKind kind, int level);

// NAME_CGRAM and NAME_LEVELS (level n's codes on line n).
std::vector<Table> BarTables(const BarDesign& bar, std::string_view label);

}  // namespace lcd
