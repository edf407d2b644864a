#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codes/format.h"
#include "glyph/glyph_table.h"
#include "project/tables.h"

namespace lcd {
namespace {

TableSource TwoLines(const char* first, const char* second, const char* label = "") {
  TableSource source;
  source.kind = TableKind::TwoLine;
  source.texts = {first, second};
  source.label = label;
  return source;
}

std::string Written(const TableSource& source, std::string_view format, bool progmem = false) {
  TableSettings settings;
  settings.format = FindOutputFormat(format);
  settings.write.progmem = progmem;
  return MakeTable(source, settings).text;
}

TEST(Formats, DbIsTheProgramsOwnListing) {
  const TableSource source = TwoLines(" ВВЕДИТЕ", " ТЕКСТ !");
  EXPECT_EQ(Written(source, "db"),
            ";Таблица для LCD-индикатора\nTBL_STR2:\n"
            "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ\n"
            "   DB 032,084,069,075,067,084,032,033   ; ТЕКСТ !\n");
  TableSource array;
  array.kind = TableKind::Array;
  array.texts = {"01234567890QWERTYUIASDFGHJKZXCVBNM"};
  EXPECT_EQ(Written(array, "db"),
            ";Таблица бегущей строки из 256 байт для LCD-индикатора\nTBL_RUNSTR:\n"
            "   DB 048,049,050,051,052,053,054,055   ;01234567\n"
            "   DB 056,057,048,081,087,069,082,084   ;890QWERT\n"
            "   DB 089,085,073,065,083,068,070,071   ;YUIASDFG\n"
            "   DB 072,074,075,090,088,067,086,066   ;HJKZXCVB\n"
            "   DB 078,077,032,032,032,032,032,032   ;NM\n");
  // A label of its own replaces the label line, and only that.
  EXPECT_EQ(Written(TwoLines("ab", "cd", "GREETING"), "db"),
            ";Таблица для LCD-индикатора\nGREETING:\n   DB 097,098   ;ab\n   DB 099,100   ;cd\n");
}

TEST(Formats, EachDialect) {
  const TableSource source = TwoLines("Hi */", "Ж");
  const std::pair<const char*, const char*> cases[] = {
      {"nasm",
       "; Таблица для LCD-индикатора\nTBL_STR2:\n    db 0x48,0x69,0x20,0x2A,0x2F    ; Hi */\n"
       "    db 0xA3    ; Ж\n"},
      {"avr",
       "; Таблица для LCD-индикатора\nTBL_STR2:\n    .db 0x48,0x69,0x20,0x2A,0x2F,0x00    ; Hi */\n"
       "    .db 0xA3,0x00    ; Ж\n"},
      {"gas",
       "/* Таблица для LCD-индикатора */\nTBL_STR2:\n"
       "    .byte 0x48,0x69,0x20,0x2A,0x2F    /* Hi *? */\n    .byte 0xA3    /* Ж */\n"},
      {"pic",
       "; Таблица для LCD-индикатора\nTBL_STR2\n    DT 0x48,0x69,0x20,0x2A,0x2F    ; Hi */\n"
       "    DT 0xA3    ; Ж\n"},
      {"c",
       "/* Таблица для LCD-индикатора */\nconst uint8_t TBL_STR2[6] = {\n"
       "    0x48, 0x69, 0x20, 0x2A, 0x2F,  /* Hi *? */\n    0xA3,  /* Ж */\n};\n"},
  };
  for (const auto& [format, text] : cases) EXPECT_EQ(Written(source, format), text) << format;
  EXPECT_THAT(Written(source, "c", true), ::testing::HasSubstr("TBL_STR2[6] PROGMEM = {\n"));
}

TEST(Formats, CommentsThatCannotOpenOrCloseOneAnother) {
  const TableSource source = TwoLines("/*x*/", "a/b*c");
  EXPECT_THAT(Written(source, "c"), ::testing::HasSubstr("/* /?x*? */\n"));
  EXPECT_THAT(Written(source, "gas"), ::testing::HasSubstr("/* /?x*? */\n"));
  EXPECT_THAT(Written(source, "c"), ::testing::HasSubstr("/* a/b*c */\n"));
  EXPECT_THAT(Written(source, "nasm"), ::testing::HasSubstr("; /*x*/\n"));  // no harm there
}

TEST(Formats, GlyphRowsOfCAreHexWithTheirDots) {
  TableSource glyph;
  glyph.kind = TableKind::Glyph;
  glyph.glyph = LoadBuiltinGlyph(Glyph{}, 48 - 33);
  EXPECT_EQ(Written(glyph, "c"),
            "/* таблица символов (коды для прошивки знакогенератора) */\n"
            "const uint8_t TBL_CHAR[8] = {\n"
            "    /* символ пользователя */\n"
            "    0x0E,  /* .###. */\n    0x11,  /* #...# */\n    0x11,  /* #...# */\n"
            "    0x11,  /* #...# */\n    0x11,  /* #...# */\n    0x11,  /* #...# */\n"
            "    0x0E,  /* .###. */\n    0x00,  /* ..... */\n};\n");
}

TEST(Formats, GlyphRowsInBinary) {
  TableSource glyph;
  glyph.kind = TableKind::Glyph;
  glyph.glyph = LoadBuiltinGlyph(Glyph{}, 48 - 33);
  EXPECT_EQ(Written(glyph, "arduino"),
            "// таблица символов (коды для прошивки знакогенератора)\nbyte TBL_CHAR[8] = {\n"
            "  B01110, B10001, B10001, B10001, B10001, B10001, B01110, B00000,  "
            "// символ пользователя\n};\n");
  EXPECT_THAT(Written(glyph, "pic"), ::testing::HasSubstr("    DT B'01110',B'10001',"));
  EXPECT_THAT(Written(glyph, "nasm"), ::testing::HasSubstr("    db 0b01110,0b10001,"));
  EXPECT_EQ(Written(glyph, "db"),
            ";таблица символов (коды для прошивки знакогенератора)\nTBL_CHAR:\n"
            "   DB 14,17,17,17,17,17,14,00 ;символ пользователя\n");

  TableSource bank;
  bank.kind = TableKind::Cgram;
  bank.bank[7] = SetAll(Glyph{});
  const std::string arduino = Written(bank, "arduino");
  EXPECT_THAT(arduino, ::testing::HasSubstr("byte TBL_CGRAM[8][8] = {\n"));
  EXPECT_THAT(arduino, ::testing::HasSubstr("  {B11111, B11111, B11111, B11111, B11111, B11111, "
                                            "B11111, B11111},  // символ пользователя 7\n"));
}

TEST(Formats, ArduinoLeavesTheTextTablesToC) {
  const OutputFormat& arduino = *FindOutputFormat("arduino");
  EXPECT_EQ(FormatFor(arduino, TableKind::TwoLine).name, "c");
  EXPECT_EQ(FormatFor(arduino, TableKind::Array).name, "c");
  EXPECT_EQ(FormatFor(arduino, TableKind::Glyph).name, "arduino");
  EXPECT_EQ(FormatFor(arduino, TableKind::Cgram).name, "arduino");
  EXPECT_THAT(Written(TwoLines("ab", "cd"), "arduino"),
              ::testing::HasSubstr("const uint8_t TBL_STR2[4] = {\n"));
  EXPECT_EQ(FindOutputFormat("masm"), nullptr);
  EXPECT_EQ(OutputFormats().front().name, "db");
}

TEST(Formats, TheArraysRowsCarryTheirFiller) {
  TableSource array;
  array.kind = TableKind::Array;
  array.texts = {"abcdefghij"};
  const Table table = TableOf(array, {});
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_THAT(table.rows[1].bytes, ::testing::ElementsAre(105, 106, 32, 32, 32, 32, 32, 32));
  EXPECT_EQ(table.rows[1].comment, "ij");
  array.texts = {"abcdefgh"};
  EXPECT_THAT(TableOf(array, {}).rows[1].bytes, ::testing::Each(32));
}

TEST(Formats, Labels) {
  for (const char* good : {"TBL_STR2", "_x", "a1"}) EXPECT_TRUE(IsTableLabel(good)) << good;
  for (const char* bad : {"", "1abc", "has space", "tbl-str", "Ж"}) {
    EXPECT_FALSE(IsTableLabel(bad)) << bad;
  }
}

}  // namespace
}  // namespace lcd
