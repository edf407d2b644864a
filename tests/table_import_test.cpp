// The glyph tables of a source file: found among its code and its other
// tables, read the same in any pieces, a screen's slots, and why a table is
// none.
#include "codes/table_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lcd {
namespace {

// What a test compares: each table found, as "LABEL line GLYPHS".
std::vector<std::string> Listed(const std::vector<SourceTable>& tables) {
  std::vector<std::string> listed;
  for (const SourceTable& table : tables) {
    listed.push_back(table.label + " " + std::to_string(table.line) + " " +
                     std::to_string(table.glyphs));
  }
  return listed;
}

std::vector<unsigned> RowsOf(const ImportResult& result) {
  std::vector<unsigned> rows;
  if (const auto* table = std::get_if<ImportedTable>(&result)) {
    for (const TableGlyph& glyph : table->glyphs)
      rows.insert(rows.end(), glyph.rows.begin(), glyph.rows.end());
  }
  return rows;
}

// A firmware source with code, two text tables and three tables of glyph
// rows in three dialects, one a C array with comments across its lines.
constexpr const char* kFirmware =
    "; lcd.asm\r\n"                                               // 1
    ".include \"m8def.inc\"\r\n"                                  // 2
    "start: ldi r16, 0x40   ; CGRAM address 0\r\n"                // 3
    "    rcall lcd_command\r\n"                                   // 4
    "    .db 1, 2\r\n"                                            // 5: data of no label, after code
    "TBL_STR2:\r\n"                                               // 6
    "    .db 72,101,108,108,111,32,33,33 ; Hello !!\r\n"          // 7
    "HEART: .db 0x0A, 0x1F, 0x1F, 0x1F\r\n"                       // 8
    "       .db 0x0E, 0x04, 0x00, 0x00\r\n"                       // 9
    "\r\n"                                                        // 10
    "; between the rows, a comment\r\n"                           // 11
    "       .db 0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0\r\n"  // 12
    "    rjmp start\r\n"                                          // 13
    "    .db 0,0,0,0,0,0,0,0   ; after code: no row of HEART's\r\n"  // 14
    "const uint8_t ARROW[8] = { /* up\r\n"                           // 15
    "   still a comment, 99 */ 4, 14,\r\n"                           // 16
    "   21, 4, 4, 4, 4, 0 };  // down\r\n"                           // 17
    "MESSAGE db 'Hi', 0\r\n"                                         // 18
    "BELL\r\n"                                                       // 19
    "    DT B'00100', B'01110', B'01110', B'01110', B'11111', B'00000', B'00100', B'00000'\r\n";

TEST(TableImport, FindsTheTablesAmongTheCode) {
  const ImportResult result = ReadGlyphTable(kFirmware);
  const auto* failure = std::get_if<ImportFailure>(&result);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->kind, ImportFailure::Kind::SeveralTables);
  EXPECT_EQ(Listed(failure->tables),
            (std::vector<std::string>{"HEART 8 2", " 14 1", "ARROW 15 1", "BELL 19 1"}));
  EXPECT_EQ(RowsOf(ReadGlyphTable(kFirmware, "HEART")),
            (std::vector<unsigned>{10, 31, 31, 31, 14, 4, 0, 0, 31, 17, 17, 17, 17, 17, 17, 0}));
  EXPECT_EQ(RowsOf(ReadGlyphTable(kFirmware, "ARROW")),
            (std::vector<unsigned>{4, 14, 21, 4, 4, 4, 4, 0}));
  EXPECT_EQ(RowsOf(ReadGlyphTable(kFirmware, "BELL")),
            (std::vector<unsigned>{4, 14, 14, 14, 31, 0, 4, 0}));
}

// A block comment opened after code, a directive or an array holds no
// table, whatever it quotes.
TEST(TableImport, CommentsAfterCodeHoldNoTable) {
  for (const char* opening :
       {"start: ldi r16, 0x40 /* a comment\n", "    rcall lcd /* a comment\n",
        "#define ROWS 8 /* a comment\n", "const uint8_t A[1] = { 1 }; /* a comment\n"}) {
    const std::string text = std::string(opening) +
                             "   DB 1,2,3,4,5,6,7,8\n   that ends here */\n"
                             "TBL:\n  DB 31,17,17,17,17,17,17,0\n";
    EXPECT_EQ(RowsOf(ReadGlyphTable(text)), (std::vector<unsigned>{31, 17, 17, 17, 17, 17, 17, 0}))
        << opening;
  }
}

TEST(TableImport, PiecesReadAsTheWhole) {
  const std::string text = kFirmware;
  const auto read_in = [&](const std::vector<std::size_t>& cuts) {
    GlyphTableReader reader("ARROW");
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
      reader.Read(std::string_view(text).substr(at, cut - at));
      at = cut;
    }
    reader.Read(std::string_view(text).substr(at));
    return RowsOf(reader.Finish());
  };
  const std::vector<unsigned> arrow = {4, 14, 21, 4, 4, 4, 4, 0};
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    ASSERT_EQ(read_in({cut}), arrow) << "cut at " << cut;
  }
  std::vector<std::size_t> every;
  for (std::size_t cut = 1; cut < text.size(); ++cut) every.push_back(cut);
  EXPECT_EQ(read_in(every), arrow);
}

TEST(TableImport, AScreensSlotsAndRows) {
  // As the screens' tables are written: a count, then 0x40 | slot · 8 and
  // the rows; AVR's .db pads each line of an odd number of bytes.
  const struct {
    const char* text;
    std::vector<int> slots;
  } cases[] = {
      {"MAIN_CGRAM:\n   DB 2\n   DB 72,31,17,17,17,17,17,17,0\n   DB 88,0,0,18,20,24,20,18,0\n",
       {1, 3}},
      {"MAIN_CGRAM:\n    .db 0x02,0x00\n    .db 0x48,0x1F,0x11,0x11,0x11,0x11,0x11,0x11,0x00,0x00\n"
       "    .db 0x58,0x00,0x00,0x12,0x14,0x18,0x14,0x12,0x00,0x00\n",
       {1, 3}},
      {"const uint8_t MAIN_CGRAM[19] = {\n    0x02,\n    0x48, 0x1F, 0x11, 0x11, 0x11, 0x11, "
       "0x11, 0x11, 0x00,\n    0x58, 0x00, 0x00, 0x12, 0x14, 0x18, 0x14, 0x12, 0x00,\n};\n",
       {1, 3}},
  };
  for (const auto& c : cases) {
    const ImportResult result = ReadGlyphTable(c.text);
    const auto* table = std::get_if<ImportedTable>(&result);
    ASSERT_NE(table, nullptr) << c.text;
    EXPECT_TRUE(table->table.addressed);
    ASSERT_EQ(table->glyphs.size(), 2u) << c.text;
    EXPECT_EQ(table->glyphs[0].slot, c.slots[0]);
    EXPECT_EQ(table->glyphs[1].slot, c.slots[1]);
    EXPECT_EQ(RowsOf(result),
              (std::vector<unsigned>{31, 17, 17, 17, 17, 17, 17, 0, 0, 0, 18, 20, 24, 20, 18, 0}))
        << c.text;
  }
  // An address that is no slot's, or a count that the entries do not fill,
  // is no screen's table.
  for (const char* text : {"T:\n DB 1\n DB 65,31,17,17,17,17,17,17,0\n",
                           "T:\n DB 2\n DB 64,31,17,17,17,17,17,17,0\n"}) {
    const ImportResult result = ReadGlyphTable(text);
    ASSERT_TRUE(std::holds_alternative<ImportFailure>(result)) << text;
    const auto& refused = std::get<ImportFailure>(result).refused;
    ASSERT_TRUE(refused && refused->problem) << text;
    EXPECT_EQ(refused->problem->kind, TableProblem::Kind::MoreThanAGlyphRow) << text;
  }
}

TEST(TableImport, WhyATableIsNone) {
  const struct {
    const char* text;
    TableProblem::Kind kind;
    int line;
    const char* item;
  } cases[] = {
      {"T:\n  DB 1,2,3,4\n  DB 5,6,-7,8\n", TableProblem::Kind::Signed, 3, "-7"},
      {"T:\n  DB 1,2,3,4,~0xE0,6,7,8\n", TableProblem::Kind::Signed, 2, "~0xE0"},
      {"T:\n  DB 1,2,3,4,+5,6,7,8\n", TableProblem::Kind::Signed, 2, "+5"},
      {"T:\n  DB 1,2,3,CR,5,6,7,8\n", TableProblem::Kind::NotANumber, 2, "CR"},
      {"T:\n  DB 1,2,3,1+2,5,6,7,8\n", TableProblem::Kind::NotANumber, 2, "1+2"},
      {"T:\n  DB 1,2,3,0x,5,6,7,8\n", TableProblem::Kind::NotANumber, 2, "0x"},
      {"T:\n  DB \"abc\",0\n", TableProblem::Kind::NotANumber, 2, "\"abc\""},
      {"T:\n  DB 1,2,3,4,5,6,7,300\n", TableProblem::Kind::MoreThanAByte, 2, "300"},
      {"T:\n  DB 1,2,3,4\n  DB 5,6,7,0x40\n", TableProblem::Kind::MoreThanAGlyphRow, 3, "0x40"},
      // The first item that is no row is the one named.
      {"T:\n  DB 1,2,40\n  DB CR\n", TableProblem::Kind::MoreThanAGlyphRow, 2, "40"},
      {"T:\n  DB 1,2,3,4,5,6,7,8\n  DB 1,2\n", TableProblem::Kind::PartOfAGlyph, 3, ""},
      {"S2_CGRAM:\n  DB 0   ; nothing to load\n", TableProblem::Kind::NoGlyphs, 1, ""},
  };
  for (const auto& c : cases) {
    const ImportResult result = ReadGlyphTable(c.text);
    ASSERT_TRUE(std::holds_alternative<ImportFailure>(result)) << c.text;
    const ImportFailure& failure = std::get<ImportFailure>(result);
    EXPECT_EQ(failure.kind, ImportFailure::Kind::NoGlyphTable) << c.text;
    ASSERT_TRUE(failure.refused && failure.refused->problem) << c.text;
    EXPECT_EQ(failure.refused->problem->kind, c.kind) << c.text;
    EXPECT_EQ(failure.refused->problem->line, c.line) << c.text;
    EXPECT_EQ(failure.refused->problem->item, c.item) << c.text;
  }
  // Named, a table that is none says why; a name no table has lists those
  // that are.
  const ImportResult named = ReadGlyphTable(kFirmware, "TBL_STR2");
  ASSERT_TRUE(std::holds_alternative<ImportFailure>(named));
  EXPECT_EQ(std::get<ImportFailure>(named).kind, ImportFailure::Kind::NotGlyphRows);
  EXPECT_EQ(std::get<ImportFailure>(named).refused->problem->item, "72");
  const ImportResult missing = ReadGlyphTable(kFirmware, "NOSUCH");
  ASSERT_TRUE(std::holds_alternative<ImportFailure>(missing));
  EXPECT_EQ(std::get<ImportFailure>(missing).kind, ImportFailure::Kind::NoSuchLabel);
  EXPECT_EQ(std::get<ImportFailure>(missing).tables.size(), 4u);
}

}  // namespace
}  // namespace lcd
