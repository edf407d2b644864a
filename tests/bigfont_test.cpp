// Big characters and bars: the fonts read, the user characters chosen for
// them against a greedy choice, the built-in fonts exact, every level of
// every bar.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/bigfont.h"
#include "project/workspace.h"

namespace lcd {
namespace {

using ::testing::HasSubstr;

const RomGlyphs& Rom(std::string_view name) {
  return FindRomProfile(name)->Glyphs();
}

TEST(BigFont, ReadsAndWritesItsText) {
  const std::string text = "# two characters\n= A\n" + std::string(16, '.') + "\n";
  auto bad = ParseBigFont("= A\n#####\n", "F");
  ASSERT_TRUE(std::holds_alternative<InputError>(bad));
  EXPECT_THAT(std::get<InputError>(bad).message, HasSubstr("1 rows, a multiple of 8 expected"));
  std::string art = "= :\n";
  for (int row = 0; row < 16; ++row) art += row == 5 || row == 10 ? "..#..\n" : ".....\n";
  art += "= 1\n";
  for (int row = 0; row < 16; ++row) art += ".....#####\n";
  auto parsed = ParseBigFont(art, "F");
  ASSERT_TRUE(std::holds_alternative<BigFont>(parsed)) << std::get<InputError>(parsed).message;
  const BigFont& font = std::get<BigFont>(parsed);
  EXPECT_EQ(font.height, 2);
  ASSERT_EQ(font.chars.size(), 2u);
  EXPECT_EQ(font.chars[0].width, 1);
  EXPECT_EQ(font.chars[1].width, 2);
  EXPECT_EQ(RowValue(font.chars[0].cells[0], 5), 4);
  EXPECT_EQ(BigFontText(font), art);
  const auto tall = ParseBigFont(art + "= 2\n" + std::string(24 * 6, '.'), "F");
  ASSERT_TRUE(std::holds_alternative<InputError>(tall));
}

TEST(BigFont, TheBuiltInFontsAreExactOnEveryRom) {
  for (const std::string_view name : BuiltinBigFontNames()) {
    const auto font = BuiltinBigFont(name);
    ASSERT_TRUE(font.has_value()) << name;
    std::string characters;
    for (const BigChar& big : font->chars) characters += big.name;
    EXPECT_EQ(characters, "0123456789-:.°") << name;
    for (const char* rom : {"cyrillic", "european-a02", "japanese-a00"}) {
      const FontFit fit = FitBigFont(*font, Rom(rom), 8);
      EXPECT_EQ(fit.Wrong(), 0u) << name << " " << rom;
      EXPECT_LE(fit.glyphs.size(), 8u);
    }
  }
  // The 3 × 2 font's strokes are the full block where the ROM has one.
  const FontFit cyrillic = FitBigFont(*BuiltinBigFont("3x2"), Rom("cyrillic"), 8);
  EXPECT_EQ(cyrillic.codes[0][0], 0xFF);
  const FontFit a02 = FitBigFont(*BuiltinBigFont("3x2"), Rom("european-a02"), 8);
  EXPECT_EQ(a02.glyphs.size(), cyrillic.glyphs.size() + 1);
}

// The greedy baseline: the most frequent cells the ROM lacks take the
// slots; every cell takes the nearest glyph. Its wrong dots.
std::size_t GreedyWrong(const BigFont& font, const RomGlyphs& rom, std::size_t slots) {
  std::vector<Glyph> rom_glyphs = {Glyph{}};
  for (int code = 0x10; code <= 0xFF; ++code) {
    if (rom.Has(static_cast<LcdCode>(code))) {
      rom_glyphs.push_back(GlyphFromRows(rom.Rows(static_cast<LcdCode>(code))));
    }
  }
  std::vector<std::pair<Glyph, std::size_t>> counted;
  for (const BigChar& big : font.chars) {
    for (const Glyph& cell : big.cells) {
      if (std::find(rom_glyphs.begin(), rom_glyphs.end(), cell) != rom_glyphs.end()) continue;
      auto found = std::find_if(counted.begin(), counted.end(),
                                [&](const auto& c) { return c.first == cell; });
      if (found == counted.end()) {
        counted.emplace_back(cell, 1);
      } else {
        ++found->second;
      }
    }
  }
  std::stable_sort(counted.begin(), counted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<Glyph> choice = rom_glyphs;
  for (std::size_t i = 0; i < slots && i < counted.size(); ++i) choice.push_back(counted[i].first);
  std::size_t wrong = 0;
  for (const BigChar& big : font.chars) {
    for (const Glyph& cell : big.cells) {
      std::size_t best = kGlyphCells;
      for (const Glyph& glyph : choice) best = std::min(best, WrongDots(cell, glyph));
      wrong += best;
    }
  }
  return wrong;
}

// A font of random characters: noisy strokes, many distinct cells.
BigFont RandomFont(std::uint32_t seed, int width, int height, int characters) {
  std::mt19937 random(seed);
  BigFont font{"R", height, {}};
  for (int c = 0; c < characters; ++c) {
    BigChar big{std::string(1, static_cast<char>('A' + c)), width, {}};
    for (int cell = 0; cell < width * height; ++cell) {
      Glyph glyph;
      const int shape = static_cast<int>(random() % 4);
      for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kGlyphColumns; ++column) {
          bool on = shape == 0 ? row < 3 : shape == 1 ? column < 2 : shape == 2 ? row > 4 : false;
          if (random() % 9 == 0) on = !on;
          if (on) glyph.Set(row, column, CellColour::Black);
        }
      }
      big.cells.push_back(glyph);
    }
    font.chars.push_back(std::move(big));
  }
  return font;
}

TEST(BigFont, TheChoiceIsNeverWorseThanGreedy) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    const BigFont font =
        RandomFont(seed, 2 + static_cast<int>(seed % 2), 2, 6 + static_cast<int>(seed % 5));
    for (const int slots : {1, 3, 5, 8}) {
      for (const char* rom : {"cyrillic", "european-a02"}) {
        const FontFit fit = FitBigFont(font, Rom(rom), slots);
        EXPECT_LE(fit.glyphs.size(), static_cast<std::size_t>(slots));
        EXPECT_LE(fit.Wrong(), GreedyWrong(font, Rom(rom), static_cast<std::size_t>(slots)))
            << "seed " << seed << " slots " << slots << " " << rom;
        // The wrong dots it reports are the dots its codes draw wrong.
        std::size_t counted = 0;
        for (std::size_t c = 0; c < font.chars.size(); ++c) {
          for (std::size_t cell = 0; cell < font.chars[c].cells.size(); ++cell) {
            const LcdCode code = fit.codes[c][cell];
            const Glyph shown = code < 8 ? fit.glyphs[code] : GlyphFromRows(Rom(rom).Rows(code));
            counted += WrongDots(font.chars[c].cells[cell], shown);
          }
        }
        EXPECT_EQ(counted, fit.Wrong());
      }
    }
  }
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

TEST(BigFont, ABigTextShowsTheFontsDots) {
  // What the module shows of a big text is each character's cells, side by
  // side; a character the font lacks is left out.
  for (const std::string_view name : BuiltinBigFontNames()) {
    const BigFont font = *BuiltinBigFont(name);
    const RomGlyphs& rom = Rom("european-a02");
    const FontFit fit = FitBigFont(font, rom, 8);
    const DisplayText shown = BigText(font, fit, "1Я2:");
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(font.height));
    std::vector<const BigChar*> expected;
    for (const char* c : {"1", "2", ":"}) {
      for (const BigChar& big : font.chars) {
        if (big.name == c) expected.push_back(&big);
      }
    }
    for (int row = 0; row < font.height; ++row) {
      std::size_t column = 0;
      for (const BigChar* big : expected) {
        for (int x = 0; x < big->width; ++x, ++column) {
          ASSERT_LT(column, shown[static_cast<std::size_t>(row)].size()) << name;
          const LcdCode code = shown[static_cast<std::size_t>(row)][column];
          const Glyph drawn =
              code < fit.glyphs.size() ? fit.glyphs[code] : GlyphFromRows(rom.Rows(code));
          EXPECT_EQ(drawn, big->cells[static_cast<std::size_t>(row * big->width + x)])
              << name << " row " << row << " column " << column;
        }
      }
      EXPECT_EQ(shown[static_cast<std::size_t>(row)].size(), column) << name;
    }
  }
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
