// Bars: every level of every bar lights as many columns or rows as its
// number.
#include <gtest/gtest.h>

#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/bar.h"

namespace lcd {
namespace {

const RomGlyphs& Rom(std::string_view name) {
  return FindRomProfile(name)->Glyphs();
}

// The columns (horizontal) or rows (vertical) a level's cells light.
int Lit(const BarDesign& bar, const std::vector<LcdCode>& codes, bool horizontal,
        const RomGlyphs& rom) {
  int lit = 0;
  for (const LcdCode code : codes) {
    const Glyph glyph = code < 8 ? bar.glyphs[code] : GlyphFromRows(rom.Rows(code));
    if (horizontal) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        lit += glyph.At(0, column) == CellColour::Black;
      }
    } else {
      for (int row = 0; row < kGlyphRows; ++row) lit += glyph.At(row, 0) == CellColour::Black;
    }
  }
  return lit;
}

TEST(Bars, EveryWidthAndEveryLevel) {
  for (const char* name : {"cyrillic", "european-a02"}) {
    const RomGlyphs& rom = Rom(name);
    for (int width = 1; width <= 40; ++width) {
      const BarDesign bar = DesignBar(BarKind::Horizontal, width, 1, rom);
      ASSERT_EQ(bar.levels.size(), static_cast<std::size_t>(5 * width + 1));
      EXPECT_EQ(bar.glyphs.size(), std::string_view(name) == "cyrillic" ? 4u : 5u);
      for (std::size_t level = 0; level < bar.levels.size(); ++level) {
        ASSERT_EQ(bar.levels[level].size(), static_cast<std::size_t>(width));
        EXPECT_EQ(Lit(bar, bar.levels[level], true, rom), static_cast<int>(level))
            << name << " width " << width << " level " << level;
      }
    }
    for (int height = 1; height <= 4; ++height) {
      const BarDesign bar = DesignBar(BarKind::Vertical, 1, height, rom);
      ASSERT_EQ(bar.levels.size(), static_cast<std::size_t>(8 * height + 1));
      for (std::size_t level = 0; level < bar.levels.size(); ++level) {
        EXPECT_EQ(Lit(bar, bar.levels[level], false, rom), static_cast<int>(level));
        // The lit cells are the lowest.
        if (level > 0) {
          EXPECT_NE(bar.levels[level].back(), 0x20) << level;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lcd
