#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codes/format.h"
#include "codes/text_buffer.h"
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
  EXPECT_EQ(Written(source, "db"), MakeTwoLineTable(" ВВЕДИТЕ", " ТЕКСТ !").lines.Text());
  TableSource array;
  array.kind = TableKind::Array;
  array.texts = {"01234567890QWERTYUIASDFGHJKZXCVBNM"};
  EXPECT_EQ(Written(array, "db"), MakeArray256Table(array.texts[0]).lines.Text());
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
  EXPECT_EQ(Written(glyph, "db"), MakeGlyphTable(glyph.glyph).Text());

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

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Formats, RowsLongerThanAPieceAreWrittenWhole) {
  Table table;
  table.header = "h";
  table.label = "L";
  table.rows.push_back({std::vector<LcdCode>(70000, 0x41), "long"});
  table.rows.push_back({{0x42}, std::string(100000, 'x')});
  EXPECT_EQ(WriteTable(table, *FindOutputFormat("nasm")),
            "; h\nL:\n    db " + Repeat("0x41,", 69999) + "0x41    ; long\n    db 0x42    ; " +
                std::string(100000, 'x') + "\n");
  EXPECT_EQ(WriteTable(table, *FindOutputFormat("c")),
            "/* h */\nconst uint8_t L[70001] = {\n    " + Repeat("0x41, ", 69999) +
                "0x41,  /* long */\n    0x42,  /* " + std::string(100000, 'x') + " */\n};\n");
}

TEST(TextBuffer, WritesAreCheckedAgainstTheirRoom) {
  TextBuffer buffer;
  TextBuffer::Cursor out = buffer.Room(4);
  out.Put("abc");
  EXPECT_THROW(out.Put("de"), std::length_error);
  out.Put('d');
  EXPECT_THROW(out.Put('e'), std::length_error);
  EXPECT_THROW(out.PutWhole(SmallText<2>("x")), std::length_error);  // two bytes of room needed
  buffer.Commit(out);
  TextBuffer::Cursor more = buffer.Room(3);
  more.Put("efg");
  more.Unput(1);
  EXPECT_THROW(more.Unput(3), std::length_error);
  buffer.Commit(more);
  EXPECT_EQ(buffer.View(), "abcdef");

  TextBuffer grown;
  grown.Append("abc");
  const TextBuffer::Cursor stale = grown.Room(1);
  grown.Append(std::string(1000, 'z'));  // grows: stale points into the old room
  EXPECT_THROW(grown.Commit(stale), std::length_error);
  EXPECT_EQ(grown.View(), "abc" + std::string(1000, 'z'));

  SmallText<4> small("ab");
  EXPECT_THROW(small.Append("cde"), std::length_error);
  small.Append("cd");
  EXPECT_EQ(small.View(), "abcd");
}

TEST(Formats, Labels) {
  for (const char* good : {"TBL_STR2", "_x", "a1"}) EXPECT_TRUE(IsTableLabel(good)) << good;
  for (const char* bad : {"", "1abc", "has space", "tbl-str", "Ж"}) {
    EXPECT_FALSE(IsTableLabel(bad)) << bad;
  }
}

}  // namespace
}  // namespace lcd
