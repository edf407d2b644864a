/*
 * Checks the assembler listings made from two strings of display text, as a two-line table or as a
 * running line. Each string becomes a DB line of character codes with the text echoed in a
 * comment, and is judged on its own for length and for characters without a code. The tests build
 * a listing and compare its lines, statuses, facts and plain code lists with values written out by
 * hand. They share no state, so they can run in any order.
 */
#include "codes/listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lcd {
namespace {

using ::testing::ElementsAre;

constexpr auto kNormal = FieldStatus::Normal;
constexpr auto kWrongLength = FieldStatus::WrongLength;
constexpr auto kUnmapped = FieldStatus::Unmapped;

TEST(TwoLineTable, StartTexts) {
  // The leading blank counts towards the eight characters. Letters that look Latin take the Latin
  // code, В 66 and Е 69, while Д and И have codes of their own, 224 and 165.
  const TableListing listing = MakeTwoLineTable(" ВВЕДИТЕ", " ТЕКСТ !");
  EXPECT_THAT(listing.lines.Lines(),
              ElementsAre(";Таблица для LCD-индикатора",
                          "TBL_STR2:", "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ",
                          "   DB 032,084,069,075,067,084,032,033   ; ТЕКСТ !"));
  EXPECT_EQ(listing.lines.Text(),
            ";Таблица для LCD-индикатора\nTBL_STR2:\n"
            "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ\n"
            "   DB 032,084,069,075,067,084,032,033   ; ТЕКСТ !\n");
  // Unlike the DB lines, these lists do not pad the codes and end with a comma.
  EXPECT_THAT(listing.codeLists,
              ElementsAre("32,66,66,69,224,165,84,69,", "32,84,69,75,67,84,32,33,"));
  EXPECT_THAT(listing.statuses, ElementsAre(kNormal, kNormal));
}

TEST(TwoLineTable, HelloAgainstRunningLine) {
  const TableListing two = MakeTwoLineTable("Hello !!", "Hello !!");
  EXPECT_EQ(two.lines.Lines()[2], "   DB 072,101,108,108,111,032,033,033   ;Hello !!");
  EXPECT_EQ(two.codeLists[0], "72,101,108,108,111,32,33,33,");
  EXPECT_EQ(two.statuses[0], kNormal);

  // The same eight characters fill a string of the two-line table but are too short for a running
  // line, whose codes are also unpadded and which yields no code lists.
  const TableListing running = MakeRunningLineTable("Hello !!", "");
  EXPECT_THAT(running.lines.Lines(),
              ElementsAre(";Таблица бегущей строки для LCD-индикатора", "TBL_RUNSTR:",
                          "   DB 72,101,108,108,111,32,33,33   ;Hello !!", "   DB   ;"));
  EXPECT_THAT(running.statuses, ElementsAre(kWrongLength, kWrongLength));
  EXPECT_TRUE(running.codeLists.empty());
}

TEST(TwoLineTable, EmptyStrings) {
  const TableListing listing = MakeTwoLineTable("", "");
  EXPECT_THAT(listing.lines.Lines(),
              ElementsAre(";Таблица для LCD-индикатора", "TBL_STR2:", "   DB   ;", "   DB   ;"));
  EXPECT_THAT(listing.statuses, ElementsAre(kWrongLength, kWrongLength));
  // Two empty strings, not an empty list: each string keeps its place.
  EXPECT_THAT(listing.codeLists, ElementsAre("", ""));
}

// data_line is the listing's third line, the first one after the title and the label.
struct StatusCase {
  const char* text;
  FieldStatus status;
  const char* data_line;
};

TEST(TwoLineTable, StatusOfEachStringOnItsOwn) {
  // A character without a code outweighs a wrong length: "a\b1234" has seven characters yet is
  // Unmapped. Such a character becomes 255, and so does the emoji, as one character. The backquote
  // takes code 39, while the apostrophe itself has none.
  const StatusCase cases[] = {
      {"it's ok!", kUnmapped, "   DB 105,116,255,115,032,111,107,033   ;it's ok!"},
      {"a\\b1234", kUnmapped, "   DB 097,255,098,049,050,051,052   ;a\\b1234"},
      {"abc", kWrongLength, "   DB 097,098,099   ;abc"},
      {"abcdefghi", kWrongLength, "   DB 097,098,099,100,101,102,103,104,105   ;abcdefghi"},
      {"MOV;A,#1", kNormal, "   DB 077,079,086,059,065,044,035,049   ;MOV;A,#1"},
      {"ё`12😀ß", kUnmapped, "   DB 181,039,049,050,255,255   ;ё`12😀ß"},
  };
  for (const auto& [text, status, data_line] : cases) {
    const TableListing listing = MakeTwoLineTable(text, "12345678");
    EXPECT_EQ(listing.lines.Lines()[2], data_line) << text;
    EXPECT_THAT(listing.statuses, ElementsAre(status, kNormal)) << text;
    // With the strings exchanged the status must move along, which shows that each is judged by
    // its own text.
    const TableListing swapped = MakeTwoLineTable("12345678", text);
    EXPECT_THAT(swapped.statuses, ElementsAre(kNormal, status)) << text;
  }
}

TEST(RunningLineTable, FortyCharacters) {
  // Both texts have exactly 40 characters and differ only in the last. The apostrophe has no code,
  // so it alone makes the second Unmapped.
  const TableListing listing = MakeRunningLineTable("Введите исходный текст, из 40 символов !",
                                                    "Введите исходный текст, из 40 символов '");
  EXPECT_EQ(
      listing.lines.Lines()[2],
      "   DB 66,179,101,227,184,191,101,32,184,99,120,111,227,189,195,185,32,191,101,186,99,"
      "191,44,32,184,183,32,52,48,32,99,184,188,179,111,187,111,179,32,33   ;Введите исходный "
      "текст, из 40 символов !");
  EXPECT_THAT(listing.statuses, ElementsAre(kNormal, kUnmapped));
}

TEST(Comment, CharactersThatBreakTheLineAreEchoedAsQuestionMarks) {
  // Each breaking character gives one 255 and one "?". The question mark really typed in the
  // second string keeps its own code, 63, so the codes still tell them apart.
  const TableListing listing = MakeTwoLineTable("a\nb\tc\x7f\u0085", "\u2028\u2029\r?x");
  EXPECT_EQ(listing.lines.Lines()[2], "   DB 097,255,098,255,099,255,255   ;a?b?c??");
  EXPECT_EQ(listing.lines.Lines()[3], "   DB 255,255,255,063,120   ;????x");
  EXPECT_EQ(listing.lines.LineCount(), 4u);
  EXPECT_THAT(listing.statuses, ElementsAre(kUnmapped, kUnmapped));
}

TEST(Comment, AFinalBackslashWouldJoinTheNextLine) {
  // In C a backslash at the end of a line joins the next line to it, blanks after it being
  // overlooked by some compilers. So only the last backslash is replaced, even before blanks:
  // "a\\" is echoed as "a\?". The codes are 255 either way.
  const std::pair<const char*, const char*> cases[] = {
      {"abcdefg\\", "   DB 097,098,099,100,101,102,103,255   ;abcdefg?"},
      {"abc\\  ", "   DB 097,098,099,255,032,032   ;abc?  "},
      {"\\", "   DB 255   ;?"},
      {"a\\\\", "   DB 097,255,255   ;a\\?"},
      {"a\\b", "   DB 097,255,098   ;a\\b"},  // inside the comment it does no harm
  };
  for (const auto& [text, data_line] : cases) {
    EXPECT_EQ(MakeTwoLineTable(text, "").lines.Lines()[2], data_line) << text;
  }
  EXPECT_EQ(MakeRunningLineTable("x\\", "").lines.Lines()[2], "   DB 120,255   ;x?");
}

TEST(Comment, BidirectionalControlsAreEchoedAsQuestionMarks) {
  for (const char* control : {"\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E",
                              "\u2066", "\u2067", "\u2068", "\u2069"}) {
    const TableListing listing = MakeTwoLineTable(std::string("ab") + control + "cd", "");
    EXPECT_EQ(listing.lines.Lines()[2], "   DB 097,098,255,099,100   ;ab?cd") << control;
  }
  // These two lie just outside the ranges replaced, before U+200E and before U+2066, and are
  // echoed as they are though they have no code either.
  EXPECT_EQ(MakeTwoLineTable("\u200D\u2065", "").lines.Lines()[2], "   DB 255,255   ;\u200D\u2065");
}

TEST(Facts, LengthAndFirstUnmappedCharacter) {
  // Positions count from 1 and only the first is kept: the apostrophe is third, and the later
  // backslash is not reported. The second string has six code points but five characters, as и and
  // the breve compose to й.
  const TableListing listing = MakeTwoLineTable("ab'c\\", "Баи\u0306ка");
  EXPECT_EQ(listing.facts[0].length, 5u);
  EXPECT_EQ(listing.facts[0].firstUnmapped, 3u);
  EXPECT_EQ(listing.facts[1].length, 5u);
  EXPECT_EQ(listing.facts[1].firstUnmapped, std::nullopt);
}

TEST(Comment, DecomposedTextIsEchoedComposed) {
  // Uncomposed, these eight code points would pass for a full string, so composing has to come
  // before the count. й then takes the single code 185.
  const TableListing listing = MakeTwoLineTable("Баи\u0306ка!!", "");
  EXPECT_EQ(listing.lines.Lines()[2], "   DB 160,097,185,186,097,033,033   ;Байка!!");
  EXPECT_EQ(listing.statuses[0], kWrongLength);  // 7 characters once composed
}

TEST(CodeListText, PlainCodesEachFollowedByAComma) {
  EXPECT_EQ(CodeListText("Hello"), "72,101,108,108,111,");
  EXPECT_EQ(CodeListText(""), "");
  EXPECT_EQ(CodeListText("'Я"), "255,177,");
}

TEST(LongStrings, AreWrittenInFull) {
  const std::string text(300, 'a');
  const TableListing listing = MakeTwoLineTable(text, text + "\\");
  std::string codes;
  for (int i = 0; i < 300; ++i) codes += "097,";
  // The DB line has no comma after its last code.
  codes.pop_back();
  EXPECT_EQ(listing.lines.Lines()[2], "   DB " + codes + "   ;" + text);
  EXPECT_THAT(listing.statuses, ElementsAre(kWrongLength, kUnmapped));
  // Each code is written as "97,", three characters without padding.
  EXPECT_EQ(listing.codeLists[0].size(), 300u * 3);
}

}  // namespace
}  // namespace lcd
