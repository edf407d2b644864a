#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codes/internal.h"
#include "codes/listing.h"
#include "display/rom_profile.h"
#include "project/tables.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;

constexpr std::string_view kHeader = ";Таблица бегущей строки из 256 байт для LCD-индикатора";
constexpr std::string_view kFillerLine = "   DB 032,032,032,032,032,032,032,032   ;";

TEST(ArrayTable, StartText) {
  const TableListing listing = MakeArray256Table("01234567890QWERTYUIASDFGHJKZXCVBNM");
  EXPECT_THAT(
      listing.lines.Lines(),
      ElementsAre(kHeader, "TBL_RUNSTR:", "   DB 048,049,050,051,052,053,054,055   ;01234567",
                  "   DB 056,057,048,081,087,069,082,084   ;890QWERT",
                  "   DB 089,085,073,065,083,068,070,071   ;YUIASDFG",
                  "   DB 072,074,075,090,088,067,086,066   ;HJKZXCVB",
                  "   DB 078,077,032,032,032,032,032,032   ;NM"));
  EXPECT_THAT(listing.statuses, ElementsAre(FieldStatus::Normal));
  EXPECT_TRUE(listing.codeLists.empty());
}

TEST(ArrayTable, EmptyTextIsOneFillerLine) {
  const TableListing listing = MakeArray256Table("");
  EXPECT_THAT(listing.lines.Lines(), ElementsAre(kHeader, "TBL_RUNSTR:", kFillerLine));
  EXPECT_THAT(listing.statuses, ElementsAre(FieldStatus::WrongLength));
}

TEST(ArrayTable, EightCharactersEndWithAFillerLine) {
  const TableListing listing = MakeArray256Table("Щиток №1");
  EXPECT_THAT(listing.lines.Lines(),
              ElementsAre(kHeader, "TBL_RUNSTR:",
                          "   DB 226,184,191,111,186,032,255,049   ;Щиток №1", kFillerLine));
  EXPECT_EQ(listing.statuses[0], FieldStatus::Unmapped);
  EXPECT_EQ(MakeArray256Table("Щиток N1").statuses[0], FieldStatus::Normal);
}

TEST(ArrayTable, SevenCharactersAreShort) {
  const TableListing listing = MakeArray256Table("Привет!");
  EXPECT_EQ(listing.lines.Lines().back(), "   DB 168,112,184,179,101,191,033,032   ;Привет!");
  EXPECT_EQ(listing.lines.LineCount(), 3u);
  EXPECT_EQ(listing.statuses[0], FieldStatus::WrongLength);
}

// Codes of the lines after the header, label and comments are taken away.
std::string CodesOf(const TableListing& listing) {
  std::string codes;
  const auto lines = listing.lines.Lines();
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    EXPECT_TRUE(line.starts_with("   DB ")) << line;
    const std::size_t comment = line.find("   ;");
    EXPECT_EQ(comment, 6 + 31u) << line;  // eight codes of three digits
    codes += std::string(line.substr(6, comment - 6)) + ",";
  }
  return codes;
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ArrayTable, LengthLimits) {
  const struct {
    std::size_t length;
    FieldStatus status;
    std::size_t data_lines;
  } cases[] = {
      {247, FieldStatus::Normal, 31},
      {255, FieldStatus::Normal, 32},
      {256, FieldStatus::WrongLength, 33},
      {1000, FieldStatus::WrongLength, 126},
  };
  for (const auto& c : cases) {
    const TableListing listing = MakeArray256Table(Repeat("ж", c.length));
    EXPECT_EQ(listing.statuses[0], c.status) << c.length;
    EXPECT_EQ(listing.lines.LineCount(), 2 + c.data_lines) << c.length;
    // Every character is written, then spaces up to the end of the line.
    EXPECT_EQ(CodesOf(listing),
              Repeat("182,", c.length) + Repeat("032,", c.data_lines * 8 - c.length))
        << c.length;
  }
}

TEST(ArrayTable, LongTextsKeepEveryCommentInPlace) {
  const std::string text = Repeat("Ёлка 123", 40) + "xyz";  // 323 characters
  const TableListing listing = MakeArray256Table(text);
  const auto lines = listing.lines.Lines();
  ASSERT_EQ(lines.size(), 2u + 41);
  for (std::size_t i = 2; i < 42; ++i) EXPECT_TRUE(lines[i].ends_with("   ;Ёлка 123")) << i;
  EXPECT_EQ(lines.back(), "   DB 120,121,122,032,032,032,032,032   ;xyz");
}

TEST(ArrayTable, UnmappedOnlyInTheLastGroupWins) {
  const TableListing listing = MakeArray256Table(Repeat("a", 300) + "{");
  EXPECT_EQ(listing.statuses[0], FieldStatus::Unmapped);
  EXPECT_EQ(listing.lines.Lines().back(), "   DB 097,097,097,097,255,032,032,032   ;aaaa{");
}

TEST(ArrayTable, LineBreaksInTheTextStayOutOfTheListing) {
  const TableListing listing = MakeArray256Table("line one\r\nline two");
  EXPECT_THAT(
      listing.lines.Lines(),
      ElementsAre(kHeader, "TBL_RUNSTR:", "   DB 108,105,110,101,032,111,110,101   ;line one",
                  "   DB 255,255,108,105,110,101,032,116   ;??line t",
                  "   DB 119,111,032,032,032,032,032,032   ;wo"));
  EXPECT_EQ(listing.statuses[0], FieldStatus::Unmapped);
}

}  // namespace
}  // namespace lcd

namespace lcd {
namespace {

// A group of exactly eight characters is one data line: each character's
// code and what the comment echoes of it, as the code table has them (a
// character that breaks a line echoed "?", an ill-formed byte U+FFFD). The
// array has a faster way through long texts that must write the same.
TEST(ArrayTable, EveryGroupOfEightIsItsCharactersCodes) {
  const struct {
    const char* text;
    const char* code;
    const char* echo;
  } pool[] = {
      {"a", "097", "a"},           {"Z", "090", "Z"},         {" ", "032", " "},
      {";", "059", ";"},           {"'", "255", "'"},         {"Ж", "163", "Ж"},
      {"я", "199", "я"},           {"ё", "181", "ё"},         {"Ё", "162", "Ё"},
      {"и\u0306", "185", "й"},     {"\n", "255", "?"},        {"\t", "255", "?"},
      {"\x7f", "255", "?"},        {"\u0085", "255", "?"},    {"\u2028", "255", "?"},
      {"№", "255", "№"},           {"€", "255", "€"},         {"中", "255", "中"},
      {"😀", "255", "😀"},           {"ß", "255", "ß"},         {"\xff", "255", "\uFFFD"},
      {"\xd0", "255", "\uFFFD"},   {"\xc0", "255", "\uFFFD"}, {"\xe2\x82", "255", "\uFFFD"},
      {"e\u0301", "255", "é"},     {"0", "048", "0"},         {"Щ", "226", "Щ"},
      {"\u00a0", "255", "\u00a0"}, {"`", "039", "`"},
  };
  std::mt19937 random(2024);
  for (int round = 0; round < 300; ++round) {
    const std::size_t groups = random() % 6;
    std::vector<std::string> expected(groups);
    std::string text;
    for (std::string& line : expected) {
      std::string codes, echo;
      for (int i = 0; i < 8; ++i) {
        // Mostly plain letters, so that long runs go the fast way.
        const auto& entry = pool[random() % 4 != 0 ? random() % 10 : random() % std::size(pool)];
        text += entry.text;
        codes += std::string(i == 0 ? "" : ",") + entry.code;
        echo += entry.echo;
      }
      line = "   DB " + codes + "   ;" + echo;
    }
    const TableListing listing = MakeArray256Table(text);
    const auto lines = listing.lines.Lines();
    ASSERT_EQ(lines.size(), 2 + groups + 1) << round;
    for (std::size_t g = 0; g < groups; ++g) EXPECT_EQ(lines[2 + g], expected[g]) << round;
    EXPECT_EQ(lines.back(), kFillerLine) << round;
  }
}

}  // namespace
}  // namespace lcd

namespace lcd {
namespace {

// The fast way serves every format and every ROM: what it writes is what
// the plain way writes.
struct Way {
  const char* format;
  const char* rom;  // a ROM's code table, or the Cyrillic one
};
constexpr Way kWays[] = {{"db", "cyrillic"},       {"nasm", "cyrillic"},
                         {"avr", "cyrillic"},      {"gas", "cyrillic"},
                         {"pic", "cyrillic"},      {"c", "cyrillic"},
                         {"db", "japanese-a00"},   {"c", "european-a02"},
                         {"nasm", "japanese-a00"}, {"arduino", "european-a02"}};

struct Written {
  std::string text;
  ArrayResult result;
  std::size_t fast_bytes = 0;
};

Written WriteArray(std::string_view text, bool fast_way, const Way& way = kWays[0],
                   TextOptions options = {}) {
  if (std::string_view(way.rom) != "cyrillic") options.codes = &FindRomProfile(way.rom)->Codes();
  const OutputFormat& format = FormatFor(*FindOutputFormat(way.format), TableKind::Array);
  Written written;
  written.result = detail::WriteArray(
      text, format, {}, options, [&](std::string_view piece) { written.text += piece; },
      kArrayLabel, fast_way, &written.fast_bytes);
  return written;
}

std::string WayName(const Way& way) {
  return std::string(way.format) + " on " + way.rom;
}

void ExpectSameListing(const Written& fast, const Written& plain, const std::string& what) {
  EXPECT_EQ(fast.text, plain.text) << what;
  EXPECT_EQ(fast.result.status, plain.result.status) << what;
  EXPECT_EQ(fast.result.facts.length, plain.result.facts.length) << what;
  EXPECT_EQ(fast.result.facts.firstUnmapped, plain.result.facts.firstUnmapped) << what;
}

TEST(ArrayFastWay, TakesOrdinaryLongTextInEveryFormatAndOnEveryRom) {
  const std::string text = Repeat("Бегущая строка: Temperature 25 C, Влажность 40%; ", 2000);
  for (const Way& way : kWays) {
    const Written fast = WriteArray(text, true, way);
    EXPECT_EQ(fast.fast_bytes, text.size()) << WayName(way);
    const Written plain = WriteArray(text, false, way);
    EXPECT_EQ(plain.fast_bytes, 0u) << WayName(way);
    ExpectSameListing(fast, plain, WayName(way));
  }
  // With no Cyrillic letters, Б is the first character without a code.
  EXPECT_EQ(WriteArray(text, true, {"db", "japanese-a00"}).result.facts.firstUnmapped, 1u);
  EXPECT_EQ(WriteArray("12345678" + text, true, {"c", "japanese-a00"}).result.facts.firstUnmapped,
            9u);
}

// Texts of what the fast way takes (with a display code or without), so
// that it writes every round; some rounds get characters it does not take,
// anywhere, so that it hands over to the plain way there and takes the text
// up again after them.
TEST(ArrayFastWay, AgreesWithThePlainWay) {
  const std::vector<std::string> taken = {
      "a", "Z",  " ",      "0", ";", "`", "Ж", "я",
      "ё", "Ё",  "Щ",      "й", "е", "*", "/", "~" /* no display code */,
      "'", "\\", "\u00a0", "ÿ"};
  const std::vector<std::string> others = {"\u0308",
                                           "\u0306",
                                           "\n",
                                           "\u202E",
                                           "😀",
                                           "中",
                                           "\xff",
                                           "\xd0",
                                           "№",
                                           "\r",
                                           "\x7f",
                                           "\u0085",
                                           "\x80" /* a continuation byte alone */,
                                           "\xc0\xaf" /* overlong */,
                                           "ж\xbf" /* one continuation byte too many */};
  std::mt19937 random(7);
  for (std::size_t round = 0; round < 600; ++round) {
    const Way& way = kWays[round % std::size(kWays)];
    const std::size_t length = random() % 1500;
    // Another ROM's entries for the fast way are made for texts of a few
    // kilobytes and more.
    std::string text = std::string_view(way.rom) == "cyrillic" ? "" : Repeat("Latin text ", 400);
    for (std::size_t i = 0; i < length; ++i) text += taken[random() % taken.size()];
    const std::size_t mixed = round % 3;  // characters the fast way does not take
    for (std::size_t m = 0; m < mixed; ++m) {
      const std::string other = others[random() % others.size()];
      std::size_t at = text.empty() ? 0 : random() % text.size();
      while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
      text.insert(at, other);
    }
    const Written fast = WriteArray(text, true, way);
    const std::string what = std::to_string(round) + " " + WayName(way);
    if (mixed == 0) {
      EXPECT_EQ(fast.fast_bytes, text.size()) << what;
    } else {
      EXPECT_LT(fast.fast_bytes, text.size()) << what;
      // A chunk of 256 bytes and its surroundings go the plain way for each.
      EXPECT_GE(fast.fast_bytes + mixed * 600, text.size()) << what;
    }
    ExpectSameListing(fast, WriteArray(text, false, way), what);
  }
}

// A chunk of 256 bytes is read with the character carried over from the
// last one and the text's last byte: lengths around whole chunks reach the
// most characters a chunk can hold.
TEST(ArrayFastWay, TextsAroundWholeChunks) {
  const struct {
    const char* what;
    std::string_view piece;  // repeated, then cut to the length
  } kinds[] = {{"ASCII", "A"},
               {"mixed", "Жa"},
               {"marks", "ab\u0301cd"},
               {"letters and marks", "же\u0308ё"},
               {"unmapped", "~Ж"}};
  for (const Way& way : {kWays[0], kWays[5]}) {
    for (const auto& kind : kinds) {
      for (std::size_t m = 1; m <= 4; ++m) {
        for (std::size_t length = 256 * m - 1; length <= 256 * m + 1; ++length) {
          // Whole pieces, then 'z' up to the length: no character is cut.
          std::string text;
          while (text.size() + kind.piece.size() <= length) text += kind.piece;
          text.resize(length, 'z');
          const std::string what = WayName(way) + " " + kind.what + " " + std::to_string(length);
          ExpectSameListing(WriteArray(text, true, way), WriteArray(text, false, way), what);
        }
      }
    }
  }
}

TEST(ArrayFastWay, AMarkAfterAChunkComposesWithTheLetterBeforeIt) {
  // The fast way judges 256 bytes at a time, and C counts the characters
  // eight bytes at a time: put the mark at every place around the first
  // chunk's end and around the first few eights.
  for (const Way& way : {kWays[0], kWays[5]}) {
    for (std::size_t at = 1; at <= 262; at = at == 20 ? 250 : at + 1) {
      std::string text(at - 1, 'x');
      text += "е\u0308";  // е (two bytes) and a combining diaeresis: ё
      text += std::string(600, 'y');
      const Written fast = WriteArray(text, true, way);
      const std::string what = WayName(way) + " " + std::to_string(at);
      ExpectSameListing(fast, WriteArray(text, false, way), what);
      EXPECT_NE(fast.text.find("ё"), std::string::npos) << what;
      EXPECT_GT(fast.fast_bytes, 300u) << what;  // the y after it go the fast way again
    }
  }
}

// The comments of gas and C end with "*/": one in the text is written "*?"
// (and "/*" "/?") around the first chunk's end, after byte 255, and where
// the pair's first character, the last of the chunk, waits for the next
// chunk and begins a row there. The pair begins at byte at, as character
// at - 7 (seven letters of two bytes first), its two characters in one row.
TEST(ArrayFastWay, CommentEndsInTheTextAroundAChunkEnd) {
  for (const Way& way : {kWays[3], kWays[5]}) {
    for (const std::string_view pair : {"*/", "/*"}) {
      for (const std::size_t at : {253u, 255u, 256u}) {
        std::string text = Repeat("ж", 7) + std::string(at - 14, 'x');
        text += pair;
        text += std::string(600, 'y');
        const Written fast = WriteArray(text, true, way);
        const std::string what = WayName(way) + " " + std::string(pair) + " " + std::to_string(at);
        EXPECT_EQ(fast.fast_bytes, text.size()) << what;
        EXPECT_NE(fast.text.find(std::string(1, pair[0]) + "?"), std::string::npos) << what;
        ExpectSameListing(fast, WriteArray(text, false, way), what);
      }
    }
  }
}

// A continuation byte that begins the text has no byte before it to judge it.
TEST(ArrayFastWay, TextThatBeginsWithAContinuationByte) {
  std::string text = "\x80";
  text += Repeat("abcdefgh", 600);
  for (const Way& way : kWays) {
    const Written fast = WriteArray(text, true, way);
    ExpectSameListing(fast, WriteArray(text, false, way), WayName(way));
    EXPECT_EQ(fast.result.facts.firstUnmapped, 1u) << WayName(way);  // U+FFFD
  }
}

// A group of eight that begins in the plain way and ends in the fast way,
// or the other way round, keeps its comment whole.
TEST(ArrayFastWay, GroupsAcrossTheWays) {
  // Whole groups first, so that another ROM's entries are made for it.
  const std::string text =
      Repeat("abcdefgh", 600) + std::string(300, 'x') + "\n*" + std::string(300, '/') + "中\\";
  for (const Way& way : kWays) {
    const Written fast = WriteArray(text, true, way);
    ExpectSameListing(fast, WriteArray(text, false, way), WayName(way));
    EXPECT_GT(fast.fast_bytes, 0u) << WayName(way);
  }
  EXPECT_NE(WriteArray(text, true, {"c", "cyrillic"}).text.find("/* xxxx?*?/ */"),
            std::string::npos);
}

}  // namespace
}  // namespace lcd

namespace lcd {
namespace {

TEST(UserCharacters, StandForCodesZeroToSevenWhenTheOptionIsOn) {
  const TextOptions on{.userCharacters = true};
  const std::string text = "t=⓪①②③④⑤⑥⑦";  // ten characters
  // Off, as the listings have always been: no display code.
  EXPECT_EQ(MakeTwoLineTable(text, "").lines.Lines()[2],
            "   DB 116,061,255,255,255,255,255,255,255,255   ;t=⓪①②③④⑤⑥⑦");
  const TableListing two = MakeTwoLineTable(text, "", on);
  EXPECT_EQ(two.lines.Lines()[2], "   DB 116,061,00,01,02,03,04,05,06,07   ;t=⓪①②③④⑤⑥⑦");
  EXPECT_EQ(two.statuses[0], FieldStatus::WrongLength);  // ten, not eight, and all mapped
  EXPECT_EQ(two.codeLists[0], "116,61,0,1,2,3,4,5,6,7,");
  EXPECT_EQ(MakeRunningLineTable("⑦⓪", "", on).lines.Lines()[2], "   DB 7,0   ;⑦⓪");
  const TableListing array = MakeArray256Table(text, on);
  EXPECT_EQ(array.lines.Lines()[2], "   DB 116,061,00,01,02,03,04,05   ;t=⓪①②③④⑤");
  EXPECT_EQ(array.lines.Lines()[3], "   DB 06,07,032,032,032,032,032,032   ;⑥⑦");
  EXPECT_EQ(array.statuses[0], FieldStatus::Normal);
  // ⑧ is no user character.
  EXPECT_EQ(MakeTwoLineTable("⑧", "", on).statuses[0], FieldStatus::Unmapped);
}

}  // namespace
}  // namespace lcd
