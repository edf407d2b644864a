#include "glyph/glyph_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace lcd {
namespace {

using ::testing::ElementsAre;

std::string DataLine(const Glyph& glyph) {
  return std::string(MakeGlyphTable(glyph).Lines()[2]);
}

TEST(GlyphTable, ThreeLines) {
  EXPECT_THAT(MakeGlyphTable(ToggleCell(Glyph{}, 1)).Lines(),
              ElementsAre(";таблица символов (коды для прошивки знакогенератора)",
                          "TBL_CHAR:", "   DB 16,00,00,00,00,00,00,00 ;символ пользователя"));
  EXPECT_EQ(DataLine(Glyph{}), "   DB 00,00,00,00,00,00,00,00 ;символ пользователя");
  EXPECT_EQ(DataLine(ToggleCell(Glyph{}, 40)),
            "   DB 00,00,00,00,00,00,00,01 ;символ пользователя");
  EXPECT_EQ(DataLine(SetAll(Glyph{})), "   DB 31,31,31,31,31,31,31,31 ;символ пользователя");
  EXPECT_EQ(DataLine(LoadBuiltinGlyph(Glyph{}, 15)),
            "   DB 14,17,17,17,17,17,14,00 ;символ пользователя");
}

TEST(BuiltinGlyphs, LoadGivesBackTheEntrysRows) {
  for (int index = 0; index < static_cast<int>(BuiltinGlyphs.size()); ++index) {
    std::string expected = "   DB ";
    for (const std::uint8_t row : BuiltinGlyphs[static_cast<std::size_t>(index)]) {
      char value[8];
      std::snprintf(value, sizeof value, "%02d,", row);
      expected += value;
    }
    expected.back() = ' ';
    expected += ";символ пользователя";
    // Whatever was drawn before is overwritten.
    EXPECT_EQ(DataLine(LoadBuiltinGlyph(SetAll(Glyph{}), index)), expected) << index;
    EXPECT_EQ(DataLine(LoadBuiltinGlyph(Glyph{}, index)), expected) << index;
  }
}

TEST(BuiltinGlyphs, ExclamationMarkIsTheMiddleColumn) {
  const Glyph glyph = LoadBuiltinGlyph(SetAll(Glyph{}), 0);
  for (int r = 0; r < kGlyphRows; ++r) {
    for (int c = 0; c < kGlyphColumns; ++c) {
      const bool on = c == 2 && r != 5 && r != 7;
      EXPECT_EQ(glyph.At(r, c), on ? CellColour::Black : CellColour::White) << r << "," << c;
    }
  }
}

TEST(BuiltinGlyphs, IndexOutsideTheTableChangesNothing) {
  const Glyph drawn = ToggleCell(ToggleCell(Glyph{}, 5), 22);
  for (const int index : {-1, 21, 22, 222, 100000}) {
    EXPECT_EQ(LoadBuiltinGlyph(drawn, index), drawn) << index;
  }
}

TEST(CharListItem, CharacterAndCode) {
  const std::pair<int, const char*> cases[] = {
      {33, "! (33)"},   {53, "5 (53)"},   {54, "6 (54)"},   {168, "Ё (168)"}, {185, "№ (185)"},
      {192, "А (192)"}, {255, "я (255)"}, {127, "? (127)"}, {152, "? (152)"}};
  for (const auto& [code, item] : cases) EXPECT_EQ(CharListItem(code), item) << code;
}

}  // namespace
}  // namespace lcd
