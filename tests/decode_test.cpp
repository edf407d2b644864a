#include "codes/decode.h"

#include <gtest/gtest.h>

#include "codes/listing.h"

namespace lcd {
namespace {

struct DecodeCase {
  const char* codes;
  const char* text;
  FieldStatus status;
  std::size_t count;
};

TEST(CodesToText, ReadsCodeListsAndDataLines) {
  const DecodeCase cases[] = {
      {"32,66,66,69,224,165,84,69,", " BBEДИTE", FieldStatus::Normal, 8},
      {"   DB 032,084,069,075,067,084,032,033   ; ТЕКСТ !", " TEKCT !", FieldStatus::Normal, 8},
      {"db 72 101 108 108 111 32 33 33", "Hello !!", FieldStatus::Normal, 8},
      {"Db\t72,,101 ,108,\t108,111,32,33,33,,", "Hello !!", FieldStatus::Normal, 8},
      {"39 196 162 181 199 160 177 97", "`ьЁёяБЯa", FieldStatus::Normal, 8},
      {"72,101", "He", FieldStatus::WrongLength, 2},
      {"", "", FieldStatus::WrongLength, 0},
      {"; 72,101", "", FieldStatus::WrongLength, 0},
      {"72,101,108,108,111,32,33,33,33", "Hello !!!", FieldStatus::WrongLength, 9},
      {"0072,101", "He", FieldStatus::WrongLength, 2},
  };
  for (const auto& c : cases) {
    const DecodedText decoded = CodesToText(c.codes, 8);
    EXPECT_EQ(decoded.text, c.text) << c.codes;
    EXPECT_EQ(decoded.status, c.status) << c.codes;
    EXPECT_EQ(decoded.count, c.count) << c.codes;
    EXPECT_FALSE(decoded.firstInvalid) << c.codes;
  }
}

TEST(CodesToText, BadTokensBecomeQuestionMarks) {
  const struct {
    const char* codes;
    const char* text;
    std::size_t first_invalid;
  } cases[] = {
      {"72,256,33", "H?!", 2},
      {"0,72", "?H", 1},
      {"31,200,255", "???", 1},
      {"72,-1,33", "H?!", 2},
      {"72,x,33,DB", "H?!?", 2},
      {"99999999999999999999,72", "?H", 1},
      {"72,+5", "H?", 2},
      {"72,63", "H?", 0},
      {"72,1e2,63,63,63,63,63,63", "H???????", 2},
  };
  for (const auto& c : cases) {
    const DecodedText decoded = CodesToText(c.codes, 8);
    EXPECT_EQ(decoded.text, c.text) << c.codes;
    if (c.first_invalid == 0) {
      EXPECT_EQ(decoded.status, FieldStatus::WrongLength) << c.codes;  // 63 is "?" itself
      EXPECT_FALSE(decoded.firstInvalid);
    } else {
      EXPECT_EQ(decoded.status, FieldStatus::Unmapped) << c.codes;
      EXPECT_EQ(decoded.firstInvalid, c.first_invalid) << c.codes;
    }
  }
}

// A list of any length is read whole when no count is expected: only the
// two-line page expects eight.
TEST(CodesToText, AnyCountWhenNoneIsExpected) {
  for (const char* codes : {"72,101,108,108,111,", "72", "72,101,108,108,111,32,33,33,33", ""}) {
    EXPECT_EQ(CodesToText(codes, std::nullopt).status, FieldStatus::Normal) << codes;
  }
  EXPECT_EQ(CodesToText("72,101,108,108,111,", std::nullopt).text, "Hello");
  EXPECT_EQ(CodesToText("72,300", std::nullopt).status, FieldStatus::Unmapped);
}

// The display shows user character n at code n and at code n + 8: both
// read as ⓪ … ⑦, whichever codes the texts give the user characters.
TEST(CodesToText, BothCodesOfAUserCharacter) {
  const struct {
    LcdCode base;
    const char* codes;
    const char* text;
  } cases[] = {
      {0, "0,7,8,9,15", "⓪⑦⓪①⑦"},
      {8, "8,15,0,1,7", "⓪⑦⓪①⑦"},
      {0, "16,72", "?H"},  // 10 is the ROM's, and blank
  };
  for (const auto& c : cases) {
    TextOptions options;
    options.userCharacters = true;
    options.userCodeBase = c.base;
    EXPECT_EQ(CodesToText(c.codes, std::nullopt, {}, options).text, c.text) << c.codes;
  }
  // Without user characters neither code is a character.
  EXPECT_EQ(CodesToText("0,8", std::nullopt).text, "??");
}

// Encoding the decoded text gives back the codes, for every code that has a
// character.
TEST(CodesToText, RoundTripsEveryDisplayCode) {
  for (int code = 0; code < 256; ++code) {
    const DecodedText decoded = CodesToText(std::to_string(code), 1);
    if (decoded.status == FieldStatus::Unmapped) continue;
    EXPECT_EQ(CodeListText(decoded.text), std::to_string(code) + ",") << code;
  }
  EXPECT_EQ(CodesToText("66", 1).text, "B");
  EXPECT_EQ(CodesToText("196", 1).text, "ь");
}

}  // namespace
}  // namespace lcd
