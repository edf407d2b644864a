#include "codes/text_encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <random>

#include "codes/internal.h"
#include "codes/listing.h"
#include "codes/utf8_blocks.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;

TEST(Windows1251, EveryAssignedByteRoundTrips) {
  int assigned = 0;
  for (int b = 0; b < 256; ++b) {
    const auto c = FromWindows1251(static_cast<std::uint8_t>(b));
    if (!c) continue;
    ++assigned;
    EXPECT_EQ(ToWindows1251(*c), b) << "byte " << b;
  }
  EXPECT_EQ(assigned, 256);
  EXPECT_EQ(FromWindows1251(0x98), U'\u0098');
  EXPECT_EQ(FromWindows1251(0xC0), U'А');
  EXPECT_EQ(FromWindows1251(0xA8), U'Ё');
  EXPECT_EQ(FromWindows1251(0xB9), U'№');
}

TEST(Windows1251, ConvertsBothWays) {
  EXPECT_EQ(Windows1251ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2, 1251!"), "Привет, 1251!");
  EXPECT_EQ(Utf8ToWindows1251("Ёж №5"), "\xa8\xe6 \xb9\x35");
  EXPECT_EQ(Utf8ToWindows1251("a😀b中"), "a?b?");
}

TEST(Utf8, FindsTheFirstIllFormedByte) {
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {
      {"plain", std::nullopt}, {"ёж😀", std::nullopt}, {"ab\xff", 2}, {"\xd0", 0},
      {"ok\xe2\x82", 2},       {"\xed\xa0\x80", 0},  // surrogate
      {"x\xc0\xaf", 1},                              // overlong
  };
  for (const auto& [text, offset] : cases) EXPECT_EQ(FindInvalidUtf8(text), offset) << text;
}

// Against ICU's own reading of UTF-8, a character at a time, on texts of
// ASCII runs (read eight bytes at a time), two-byte letters and ill-formed
// bytes anywhere.
TEST(Utf8, FindsWhatIcuFinds) {
  const std::vector<std::string> pieces = {"a",
                                           "abcdefgh",
                                           "ж",
                                           "ё",
                                           "中",
                                           "😀",
                                           "\xff",
                                           "\xd0",
                                           "\xc0\xaf",
                                           "\xe2\x82",
                                           "\x80",
                                           "\xed\xa0\x80",
                                           "\xf4\x90\x80\x80"};
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (std::size_t n = random() % 40; n > 0; --n) {
      text += pieces[random() % 4 != 0 ? random() % 4 : random() % pieces.size()];
    }
    std::optional<std::size_t> first;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t start = i;
      UChar32 c;
      U8_NEXT(s, i, text.size(), c);
      if (c < 0) {
        first = start;
        break;
      }
    }
    EXPECT_EQ(FindInvalidUtf8(text), first) << round;
  }
}

// A block read at once, against the same bytes read one at a time: ASCII,
// first bytes with their continuation byte (one of them last, or not),
// first bytes outside the ranges, continuation bytes alone, longer sequences.
template <std::size_t Width>
void ExpectBlocksAsByteByByte() {
  static constexpr detail::FirstBytes kRanges[] = {{0x02, 0x0B}, {0x10, 0x11}};
  const auto allowed = [](unsigned first) {
    const unsigned low = first & 0x3F;
    return first >= 0xC0 && ((low >= 0x02 && low <= 0x0B) || low == 0x10 || low == 0x11);
  };
  const std::vector<std::string> pieces = {"a",    "~",        "ж", "é",    "ё", "ӂ",
                                           "\x80", "\xc1\xbf", "€", "\xd0", "ΐ", "ɐ"};
  std::mt19937 random(Width);
  for (int round = 0; round < 4000; ++round) {
    std::string bytes;
    while (bytes.size() < Width) bytes += pieces[random() % pieces.size()];
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // One at a time: what the block holds, if it is read at once.
    std::optional<detail::ShortBlock> expected = detail::ShortBlock{};
    for (std::size_t i = 0; i < Width && expected;) {
      if (p[i] < 0x80) {
        ++i;
        ++expected->characters;
        expected->pair_last = false;
      } else if (allowed(p[i]) && i + 1 == Width) {
        break;  // a first byte last: the next block begins with it
      } else if (allowed(p[i]) && (p[i + 1] & 0xC0) == 0x80) {
        i += 2;
        ++expected->characters;
        expected->pair_last = true;
      } else {
        expected.reset();
        break;
      }
      if (expected) expected->take = i;
    }
    const auto read = detail::ReadShortBlockOf<Width>(p, kRanges);
    ASSERT_EQ(read.has_value(), expected.has_value()) << round << " " << bytes;
    if (!read) continue;
    EXPECT_EQ(read->take, expected->take) << round << " " << bytes;
    EXPECT_EQ(read->characters, expected->characters) << round << " " << bytes;
    EXPECT_EQ(read->pair_last, expected->pair_last) << round << " " << bytes;
  }
}

TEST(Utf8, BlocksOfEightAndSixteenAsByteByByte) {
  ExpectBlocksAsByteByByte<8>();
  ExpectBlocksAsByteByByte<16>();
}

TEST(Nfc, ComposesAndRepairs) {
  EXPECT_EQ(ToNfc("и\u0306"), "й");
  EXPECT_EQ(ToNfc("Е\u0308ж"), "Ёж");
  EXPECT_EQ(ToNfc("a\xffz"), "a\uFFFDz");
  EXPECT_EQ(ToNfc(""), "");
}

// Long texts are normalised in pieces; with small pieces the cuts fall
// everywhere, between a letter and its marks too.
TEST(Nfc, PiecesGiveTheWholeTextsForm) {
  const std::string texts[] = {
      "и\u0306ди\u0306 е\u0308ж",
      "e\u0301\u0301\u0301\u0301\u0301x",
      "a\u0323\u0302b\u0302\u0323",  // marks that reorder
      "가\u11A8각😀中ß",              // Hangul composes across jamo
      std::string(40, 'a'),
      "",
  };
  for (const std::string& text : texts) {
    for (std::size_t piece = 1; piece <= 12; ++piece) {
      EXPECT_EQ(detail::ToNfcInPieces(text, piece, 64), ToNfc(text)) << text << " " << piece;
    }
  }
}

TEST(Nfc, ARunOfMarksLongerThanAPieceIsNeverCutInTwo) {
  std::string text = "e";
  for (int i = 0; i < 200; ++i) text += "\u0301";  // two bytes each, no boundary among them
  for (std::size_t max_piece : {std::size_t{5}, std::size_t{8}, std::size_t{63}}) {
    const std::string nfc = detail::ToNfcInPieces(text, 4, max_piece);
    EXPECT_EQ(FindInvalidUtf8(nfc), std::nullopt) << max_piece;
    EXPECT_EQ(nfc, ToNfc(text)) << max_piece;  // all marks alike: cut or not, the same form
  }
}

TEST(Nfc, CharactersAreCodePointsAfterComposition) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0}, {"abc", 3}, {"ВВЕДИТЕ", 7}, {"и\u0306", 1}, {"😀中ß", 3}, {"e\u0301\u0301", 2}};
  for (const auto& [text, count] : cases) EXPECT_EQ(CharacterCount(text), count) << text;
}

TEST(Nfc, DecomposedLetterMapsLikeComposed) {
  EXPECT_EQ(TextCodes("и\u0306"), TextCodes("й"));
  EXPECT_THAT(TextCodes("и\u0306"), ElementsAre(185));
}

TEST(CodePointToLcdCode, CharactersOutsideTheCodePageHaveNoCode) {
  for (const char32_t c : {U'😀', U'中', U'ß', U'\uFFFD', U'\u0306'}) {
    EXPECT_EQ(CodePointToLcdCode(c), NoLcdCode) << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(CodePointToLcdCode(U'?'), 63);
  EXPECT_EQ(CodePointToLcdCode(U'№'), NoLcdCode);  // in the code page, not in the ROM
}

}  // namespace
}  // namespace lcd
