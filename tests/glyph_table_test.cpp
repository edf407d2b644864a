#include "glyph/glyph_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  // The row values of the characters 33 to 53; a frame with a bar down the
  // middle where a character has no glyph of its own.
  const std::string frame = "31,17,21,21,21,21,17,31";
  std::vector<std::string> rows = {"04,04,04,04,04,00,04,00", "00,09,09,18,00,00,00,00",
                                   "00,10,31,10,10,31,10,00", "04,14,08,14,02,14,04,00"};  // !"#$
  rows.insert(rows.end(), 11, frame);                                                      // %-/
  rows.insert(rows.end(), {"14,17,17,17,17,17,14,00", "02,06,02,02,02,02,02,00"});         // 0 1
  rows.insert(rows.end(), 4, frame);                                                       // 2-5
  ASSERT_EQ(rows.size(), BuiltinGlyphs.size());
  for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
    const std::string expected =
        "   DB " + rows[static_cast<std::size_t>(index)] + " ;символ пользователя";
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
