#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "display/bank.h"
#include "display/preview.h"
#include "display/rom.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "tests/data_files.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The glyph of Ж, code A3, as the data file has it.
constexpr GlyphRows kZhe = {0x15, 0x15, 0x15, 0x0E, 0x15, 0x15, 0x15, 0x00};

TEST(Rom, TheBuiltInGlyphsAreTheDataFiles) {
  const std::string data = test::ReadData("cyrillic-rom-5x8.txt");
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(CyrillicRomData(), data);
  // Every line of the file, read on its own, against the library's glyphs.
  std::istringstream lines(data);
  std::string line;
  int codes = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    unsigned code = 0;
    fields >> std::hex >> code;
    GlyphRows rows{};
    for (auto& row : rows) {
      unsigned value = 0;
      fields >> std::hex >> value;
      row = static_cast<std::uint8_t>(value);
    }
    EXPECT_TRUE(CyrillicRom().Has(static_cast<LcdCode>(code))) << code;
    EXPECT_EQ(CyrillicRom().Rows(static_cast<LcdCode>(code)), rows) << code;
    ++codes;
  }
  EXPECT_EQ(codes, 0x100 - 0x20);
  EXPECT_FALSE(CyrillicRom().Has(0x1F));
  EXPECT_EQ(CyrillicRom().Rows(0xA3), kZhe);
}

TEST(CharacterList, BuiltinGlyphsFirstThenTheRoms) {
  // Entry 0 is "!": the built-in glyph, whatever the ROM draws.
  EXPECT_EQ(CharacterListGlyph(0), GlyphFromRows({0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04, 0x00}));
  EXPECT_EQ(CharacterListGlyph(20),  // "5": the frame
            GlyphFromRows({0x1F, 0x11, 0x15, 0x15, 0x15, 0x15, 0x11, 0x1F}));
  // "Ж (198)" is entry 165: the ROM's Ж at code A3.
  EXPECT_EQ(CharacterListGlyph(198 - 33), GlyphFromRows(kZhe));
  // "6 (54)", the first entry past the built-in ones.
  EXPECT_EQ(CharacterListGlyph(21),
            GlyphFromRows({0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0x00}));
  EXPECT_EQ(CharacterListGlyph(92 - 33), std::nullopt);  // the backslash has no display code
  EXPECT_EQ(CharacterListGlyph(223), std::nullopt);
  EXPECT_EQ(CharacterListGlyph(-1), std::nullopt);
}

TEST(Rom, ABadLineIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"# comment\n41 0E 11 11 1F 11 11 11\n", "line 2: a code and eight row values expected"},
      {"41 0E 11 11 1F 11 11 11 00 00\n", "line 1: a code and eight row values expected"},
      {"41 0E 11 11 1F 11 11 11 0G\n", "line 1: a code and eight row values expected"},
      {"41 0E 11 11 1F 11 11 11 20\n", "line 1: row wider than 5"},
      {"41 00 00 00 00 00 00 00 00\n41 00 00 00 00 00 00 00 00\n", "line 2: code given twice"},
  };
  for (const auto& [text, message] : cases) {
    const auto parsed = RomGlyphs::Parse(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
    EXPECT_EQ(std::get<std::string>(parsed), message);
  }
}

TEST(ShownRows, UserCharactersBlanksAndTheRom) {
  const GlyphRows lines = {0x1F, 0, 0, 0, 0, 0, 0, 0x1F};
  CharacterBank bank;
  bank[3] = GlyphFromRows(lines);
  EXPECT_EQ(ShownRows(3, bank, CyrillicRom()), lines);
  EXPECT_EQ(ShownRows(11, bank, CyrillicRom()), lines);  // 8-15 repeat 0-7
  EXPECT_EQ(ShownRows(0, bank, CyrillicRom()), GlyphRows{});
  EXPECT_EQ(ShownRows(0x1A, bank, CyrillicRom()), GlyphRows{});
  EXPECT_EQ(ShownRows(0xA3, bank, CyrillicRom()), kZhe);
}

TEST(ShownRows, EveryGlyphTheRomHas) {
  // A02 draws codes 10-1F (▶ ◀ “ ” …) as well; the data file says how.
  const RomGlyphs& a02 = FindRomProfile("european-a02")->Glyphs();
  const auto data = test::DataGlyphs("european-a02-rom-5x8.txt");
  for (int code = 0x10; code <= 0x1F; ++code) {
    ASSERT_TRUE(data.contains(static_cast<unsigned>(code))) << code;
    EXPECT_EQ(ShownRows(static_cast<LcdCode>(code), {}, a02), data.at(static_cast<unsigned>(code)))
        << code;
  }
  EXPECT_EQ(ShownRows(0x10, {}, a02), (GlyphRows{0x00, 0x02, 0x06, 0x0E, 0x1E, 0x0E, 0x06, 0x02}));
}

TEST(Preview, ZheOnEightByOneHasTheRomsDotsInPlace) {
  const DisplayLayout layout;
  const Bitmap bitmap =
      RenderDisplay({{0xA3}}, {8, 1}, ColourScheme::Green, CharacterBank{}, CyrillicRom(), layout);
  const SchemeColours colours = ColoursOf(ColourScheme::Green);
  EXPECT_EQ(bitmap.width, (2 * 2 + 8 * 6 - 1) * 4);
  EXPECT_EQ(bitmap.height, (2 * 2 + 8) * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool on = (kZhe[static_cast<std::size_t>(y)] >> (4 - x)) & 1;
      const int left = layout.DotLeft(0, x), top = layout.DotTop(0, y);
      // The dot's pixels, but for its last row and column of glass.
      EXPECT_EQ(bitmap.At(left, top), on ? colours.on : colours.off) << x << "," << y;
      EXPECT_EQ(bitmap.At(left + 2, top + 2), on ? colours.on : colours.off) << x << "," << y;
      EXPECT_EQ(bitmap.At(left + 3, top + 3), colours.background) << x << "," << y;
      // The next character is a space: every dot off.
      EXPECT_EQ(bitmap.At(layout.DotLeft(1, x), layout.DotTop(0, y)), colours.off);
    }
  }
  EXPECT_EQ(bitmap.At(layout.DotLeft(0, 5), layout.DotTop(0, 0)), colours.background);  // the gap
  EXPECT_EQ(bitmap.At(0, 0), colours.background);
}

TEST(Preview, RowsAndUserCharactersOnSixteenByTwo) {
  CharacterBank bank;
  bank[1] = SetAll(Glyph{});
  const Bitmap bitmap =
      RenderDisplay({{0x41}, {0x20, 1}}, {16, 2}, ColourScheme::Blue, bank, CyrillicRom());
  const DisplayLayout layout;
  const SchemeColours colours = ColoursOf(ColourScheme::Blue);
  EXPECT_EQ(bitmap.At(layout.DotLeft(1, 4), layout.DotTop(1, 7)), colours.on);   // slot 1, row 2
  EXPECT_EQ(bitmap.At(layout.DotLeft(0, 0), layout.DotTop(0, 0)), colours.off);  // A's corner
  EXPECT_EQ(bitmap.At(layout.DotLeft(0, 0), layout.DotTop(0, 1)), colours.on);
  EXPECT_EQ(bitmap.At(layout.DotLeft(0, 0), layout.DotTop(0, 8)), colours.background);
}

TEST(Preview, TextArt) {
  EXPECT_EQ(RenderDisplayArt({{0xA3, 0x20}}, {2, 1}, CharacterBank{}, CyrillicRom()),
            "#.#.# .....\n#.#.# .....\n#.#.# .....\n.###. .....\n"
            "#.#.# .....\n#.#.# .....\n#.#.# .....\n..... .....\n");
  const std::string two = RenderDisplayArt({{0x30}, {}}, {1, 2}, CharacterBank{}, CyrillicRom());
  EXPECT_THAT(two, HasSubstr(".###.\n#...#\n"));
  EXPECT_THAT(two, HasSubstr(".....\n\n.....\n"));  // an empty line between rows
}

TEST(RowRuns, WhereEachSizesRowsStand) {
  using Runs = std::vector<RowRun>;
  const struct {
    DisplaySize size;
    std::vector<Runs> rows;
  } cases[] = {
      {{8, 1}, {{{0, 8, 0, 0x00}}}},
      {{8, 2}, {{{0, 8, 0, 0x00}}, {{0, 8, 0, 0x40}}}},
      {{16, 1}, {{{0, 8, 0, 0x00}, {8, 8, 0, 0x40}}}},
      {{16, 2}, {{{0, 16, 0, 0x00}}, {{0, 16, 0, 0x40}}}},
      {{16, 4}, {{{0, 16, 0, 0x00}}, {{0, 16, 0, 0x40}}, {{0, 16, 0, 0x10}}, {{0, 16, 0, 0x50}}}},
      {{20, 2}, {{{0, 20, 0, 0x00}}, {{0, 20, 0, 0x40}}}},
      {{20, 4}, {{{0, 20, 0, 0x00}}, {{0, 20, 0, 0x40}}, {{0, 20, 0, 0x14}}, {{0, 20, 0, 0x54}}}},
      {{24, 2}, {{{0, 24, 0, 0x00}}, {{0, 24, 0, 0x40}}}},
      {{40, 2}, {{{0, 40, 0, 0x00}}, {{0, 40, 0, 0x40}}}},
      {{40, 4}, {{{0, 40, 0, 0x00}}, {{0, 40, 0, 0x40}}, {{0, 40, 1, 0x00}}, {{0, 40, 1, 0x40}}}},
  };
  ASSERT_EQ(std::size(cases), kDisplaySizes.size());
  for (const auto& c : cases) EXPECT_EQ(RowRuns(c.size), c.rows) << DisplaySizeName(c.size);
}

TEST(DisplaySize, NamesOfTheModules) {
  EXPECT_EQ(ParseDisplaySize("16x2"), (DisplaySize{16, 2}));
  EXPECT_EQ(ParseDisplaySize("40x4"), (DisplaySize{40, 4}));
  EXPECT_EQ(ParseDisplaySize("17x2"), std::nullopt);
  EXPECT_EQ(ParseDisplaySize("16X2"), std::nullopt);
  EXPECT_EQ(ParseColourScheme("blue"), ColourScheme::Blue);
  EXPECT_EQ(ParseColourScheme("red"), std::nullopt);
}

TEST(Cgram, EightDataLinesInSlotOrder) {
  CharacterBank bank;
  bank[1] = GlyphFromRows({0x04, 0x0A, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00});
  bank[7] = SetAll(Glyph{});
  EXPECT_THAT(MakeCgramTable(bank).Lines(),
              ElementsAre(";таблица символов пользователя (коды для загрузки в CGRAM)",
                          "TBL_CGRAM:", "   DB 00,00,00,00,00,00,00,00 ;символ пользователя 0",
                          "   DB 04,10,17,17,31,17,17,00 ;символ пользователя 1",
                          "   DB 00,00,00,00,00,00,00,00 ;символ пользователя 2",
                          "   DB 00,00,00,00,00,00,00,00 ;символ пользователя 3",
                          "   DB 00,00,00,00,00,00,00,00 ;символ пользователя 4",
                          "   DB 00,00,00,00,00,00,00,00 ;символ пользователя 5",
                          "   DB 00,00,00,00,00,00,00,00 ;символ пользователя 6",
                          "   DB 31,31,31,31,31,31,31,31 ;символ пользователя 7"));
}

}  // namespace
}  // namespace lcd
