// Big characters: the fonts read, the built-in fonts exact, the user
// characters chosen for them against the exact optimum (small fonts) and
// against every step from the choice (larger ones).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>

#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/bigfont.h"
#include "project/workspace.h"
#include "tests/message_print.h"

namespace lcd {
namespace {

using ::testing::HasSubstr;

const RomGlyphs& Rom(std::string_view name) {
  return FindRomProfile(name)->Glyphs();
}

// The art of a character: rows lines of the row.
std::string Rows(int rows, std::string_view row) {
  std::string art;
  for (int y = 0; y < rows; ++y) art.append(row).append("\n");
  return art;
}

TEST(BigFont, ReadsAndWritesItsText) {
  std::string art = "= :\n";
  for (int row = 0; row < 16; ++row) art += row == 5 || row == 10 ? "..#..\n" : ".....\n";
  art += "= 1\n" + Rows(16, ".....#####");
  auto parsed = ParseBigFont("# a comment\n\n" + art, "F");
  ASSERT_TRUE(std::holds_alternative<BigFont>(parsed));
  const BigFont& font = std::get<BigFont>(parsed);
  EXPECT_EQ(font.height, 2);
  ASSERT_EQ(font.chars.size(), 2u);
  EXPECT_EQ(font.chars[0].width, 1);
  EXPECT_EQ(font.chars[1].width, 2);
  EXPECT_EQ(RowValue(font.chars[0].cells[0], 5), 4);
  EXPECT_EQ(RowValue(font.chars[1].cells[3], 7), 31);
  EXPECT_EQ(BigFontText(font), art);
  // The largest: 40 cells wide, 4 high. A name is one character as NFC
  // gives it ("ё" of "е" and a combining diaeresis).
  const auto largest = ParseBigFont("= \xD0\xB5\xCC\x88\n" + Rows(32, std::string(200, '#')), "F");
  ASSERT_TRUE(std::holds_alternative<BigFont>(largest));
  EXPECT_EQ(std::get<BigFont>(largest).chars[0].name, "\xD1\x91");
  EXPECT_EQ(std::get<BigFont>(largest).chars[0].width, 40);
  EXPECT_EQ(std::get<BigFont>(largest).height, 4);
}

TEST(BigFont, AFontTextThatCannotBeReadIsAnErrorAtItsLine) {
  using Kind = BigFontError::Kind;
  const std::string a = Rows(8, "....."), two_high = Rows(16, ".....");
  const struct {
    std::string text;
    Kind kind;
    std::size_t line;
    const char* character;
    std::size_t number, expected;
    Message message;
  } cases[] = {
      {"", Kind::NoCharacter, 0, "", 0, 0, Say(MessageKind::BigFontNoCharacter)},
      {"# a comment\n", Kind::NoCharacter, 1, "", 0, 0, Say(MessageKind::BigFontNoCharacter)},
      {"..#..\n= A\n" + a, Kind::ArtBeforeCharacter, 1, "", 0, 0,
       Say(MessageKind::BigFontArtBeforeCharacter, 1)},
      {"= A\n" + a + "= AB\n" + a, Kind::NotOneCharacter, 10, "AB", 2, 0,
       Say(MessageKind::BigFontNotOneCharacter, 10, "AB", 2)},
      {"=\n" + a, Kind::NotOneCharacter, 1, "", 0, 0, Say(MessageKind::BigFontNameless, 1)},
      {"= \n" + a, Kind::NotOneCharacter, 1, "", 0, 0, Say(MessageKind::BigFontNameless, 1)},
      {"= A\n" + a + "\n= B\n" + a + "= A\n" + a, Kind::SecondCharacter, 20, "A", 1, 0,
       Say(MessageKind::BigFontSecondCharacter, 20, "A", 1)},
      {"= \xD1\x91\n" + a + "= \xD0\xB5\xCC\x88\n" + a, Kind::SecondCharacter, 10, "\xD1\x91", 1, 0,
       Say(MessageKind::BigFontSecondCharacter, 10, "\xD1\x91", 1)},
      {"= A\n#####\n", Kind::RowCount, 1, "A", 1, 0, Say(MessageKind::BigFontRowCount, 1, "A", 1)},
      {"= A\n= B\n" + a, Kind::RowCount, 1, "A", 0, 0,
       Say(MessageKind::BigFontRowCount, 1, "A", 0)},
      {"= A\n" + Rows(8, "######"), Kind::ColumnCount, 1, "A", 6, 0,
       Say(MessageKind::BigFontColumnCount, 1, "A", 6)},
      {"= A\n" + Rows(3, ".....") + "..........\n" + Rows(4, "....."), Kind::RowWidth, 5, "A", 10,
       5, Say(MessageKind::BigFontRowWidth, 5, "A", 10, 5)},
      {"= A\n.....\n\n..x..\n" + Rows(6, "....."), Kind::NotADot, 4, "A", 3, 0,
       Say(MessageKind::BigFontNotADot, 4, "A", 3)},
      {"= W\n" + Rows(8, std::string(205, '.')), Kind::TooWide, 1, "W", 41, 40,
       Say(MessageKind::BigFontTooWide, 1, "W", 41, 40)},
      {"= H\n" + Rows(40, "....."), Kind::TooHigh, 1, "H", 5, 4,
       Say(MessageKind::BigFontTooHigh, 1, "H", 5, 4)},
      {"= A\n" + a + "= B\n" + two_high, Kind::OtherHeight, 10, "B", 2, 1,
       Say(MessageKind::BigFontOtherHeight, 10, "B", 2, 1)},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseBigFont(c.text, "F");
    ASSERT_TRUE(std::holds_alternative<BigFontError>(parsed)) << c.text;
    EXPECT_EQ(std::get<BigFontError>(parsed),
              (BigFontError{c.kind, c.line, c.character, c.number, c.expected}))
        << c.text;
    EXPECT_EQ(MessageOf(std::get<BigFontError>(parsed)), c.message);
  }
}

TEST(BigFont, TheBuiltInFontsAreExactOnEveryRom) {
  for (const std::string_view name : BuiltinBigFontNames()) {
    const auto font = BuiltinBigFont(name);
    ASSERT_TRUE(font.has_value()) << name;
    std::string characters;
    for (const BigChar& big : font->chars) characters += big.name;
    EXPECT_EQ(characters, "0123456789-:.°") << name;
    for (const char* rom : {"cyrillic", "european-a02", "japanese-a00"}) {
      const FontFit fit = FitBigFont(*font, Rom(rom), 8);
      EXPECT_EQ(fit.Wrong(), 0u) << name << " " << rom;
      EXPECT_LE(fit.glyphs.size(), 8u);
    }
  }
  // The 3 × 2 font's strokes are the full block where the ROM has one: of
  // its eight kinds of cell, the blank and the full block are the Cyrillic
  // ROM's, and A02, whose FF is ÿ, needs a user character for the block.
  const FontFit cyrillic = FitBigFont(*BuiltinBigFont("3x2"), Rom("cyrillic"), 8);
  EXPECT_EQ(cyrillic.codes[0][0], 0xFF);
  EXPECT_EQ(cyrillic.glyphs.size(), 6u);
  const FontFit a02 = FitBigFont(*BuiltinBigFont("3x2"), Rom("european-a02"), 8);
  EXPECT_EQ(a02.glyphs.size(), 7u);
}

// --- The exact optimum of a fit, by brute force, on small fonts.

using Dots = std::uint64_t;  // a cell's forty dots, bit row · 5 + column

Dots DotsOf(const Glyph& glyph) {
  Dots dots = 0;
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      if (glyph.At(row, column) == CellColour::Black) dots |= Dots{1} << (row * 5 + column);
    }
  }
  return dots;
}

Glyph GlyphOf(Dots dots) {
  Glyph glyph;
  for (int bit = 0; bit < kGlyphCells; ++bit) {
    if ((dots >> bit) & 1) glyph.Set(bit / 5, bit % 5, CellColour::Black);
  }
  return glyph;
}

// Every glyph the ROM draws, and the blank.
std::vector<Dots> RomDots(const RomGlyphs& rom) {
  std::vector<Dots> dots = {0};
  for (int code = 0x10; code <= 0xFF; ++code) {
    const auto c = static_cast<LcdCode>(code);
    if (rom.Has(c)) dots.push_back(DotsOf(GlyphFromRows(rom.Rows(c))));
  }
  return dots;
}

// The fewest dots any fit of at most slots user characters draws wrong,
// by brute force.
//
// In a fit each cell of the font takes the glyph nearest to it, a user
// character's or the ROM's (the ROM's glyphs are free, as in the real fit).
// So each cell the ROM does not draw exactly either stays on its nearest
// ROM glyph or joins the group of one user character. For a fixed grouping
// the best user character of a group is its cells' dot-by-dot majority
// (each cell counted as often as it is wanted): the wrong dots sum dot by
// dot, and at each dot the majority's value is the one the fewest cells
// differ from. Hence every grouping into at most slots groups, each drawn
// with its majority, costs no less than some fit (whose cells may do better
// still with their nearest glyphs), and the best fit costs no less than one
// of them (its cells grouped by the glyph each takes, each group's majority
// doing no worse than that glyph): the least over every grouping is the
// exact optimum. Groupings are made cell by cell (on the ROM, in a group so
// far, or in a new one); a branch ends where its wrong dots so far reach
// the best found, since a group's wrong dots never fall as it grows.
std::size_t OptimalWrong(const BigFont& font, const RomGlyphs& rom, int slots) {
  const std::vector<Dots> on_rom = RomDots(rom);
  std::vector<std::pair<Dots, std::size_t>> cells;
  for (const BigChar& big : font.chars) {
    for (const Glyph& glyph : big.cells) {
      const Dots dots = DotsOf(glyph);
      if (std::find(on_rom.begin(), on_rom.end(), dots) != on_rom.end()) continue;
      auto found =
          std::find_if(cells.begin(), cells.end(), [&](const auto& c) { return c.first == dots; });
      if (found == cells.end()) {
        cells.emplace_back(dots, 1);
      } else {
        ++found->second;
      }
    }
  }
  std::vector<std::size_t> rom_wrong;
  for (const auto& [dots, count] : cells) {
    std::size_t nearest = kGlyphCells;
    for (const Dots glyph : on_rom) {
      nearest = std::min(nearest, static_cast<std::size_t>(std::popcount(dots ^ glyph)));
    }
    rom_wrong.push_back(nearest * count);  // counted
  }
  struct Group {
    std::array<std::size_t, kGlyphCells> votes{};  // the cells with each dot on, counted
    std::size_t weight = 0;                        // the cells, counted
    std::size_t Wrong() const {
      std::size_t wrong = 0;
      for (const std::size_t v : votes) wrong += std::min(v, weight - v);
      return wrong;
    }
    void Add(Dots dots, std::size_t count) {
      for (int bit = 0; bit < kGlyphCells; ++bit) {
        if ((dots >> bit) & 1) votes[static_cast<std::size_t>(bit)] += count;
      }
      weight += count;
    }
    void Remove(Dots dots, std::size_t count) {
      for (int bit = 0; bit < kGlyphCells; ++bit) {
        if ((dots >> bit) & 1) votes[static_cast<std::size_t>(bit)] -= count;
      }
      weight -= count;
    }
  };
  std::vector<Group> groups(static_cast<std::size_t>(slots));
  std::size_t best = 0;
  for (const std::size_t wrong : rom_wrong) best += wrong;  // every cell on the ROM
  const std::function<void(std::size_t, std::size_t, std::size_t)> place =
      [&](std::size_t cell, std::size_t used, std::size_t on_rom_wrong) {
        std::size_t wrong = on_rom_wrong;
        for (std::size_t g = 0; g < used; ++g) wrong += groups[g].Wrong();
        if (wrong >= best) return;
        if (cell == cells.size()) {
          best = wrong;
          return;
        }
        const auto& [dots, count] = cells[cell];
        place(cell + 1, used, on_rom_wrong + rom_wrong[cell]);
        for (std::size_t g = 0; g < std::min(used + 1, groups.size()); ++g) {
          groups[g].Add(dots, count);
          place(cell + 1, std::max(used, g + 1), on_rom_wrong);
          groups[g].Remove(dots, count);
        }
      };
  place(0, 0, 0);
  return best;
}

// A font of 2 × 2 characters with distinct cells the ROM does not draw, each
// wanted one to four times, blanks between: each cell a few dots off one of
// three strokes (a block of rows and columns) or off a glyph of the ROM.
BigFont SmallRandomFont(std::mt19937& random, const RomGlyphs& rom, std::size_t distinct) {
  const auto draw = [&](unsigned n) { return static_cast<int>(random() % n); };
  const std::vector<Dots> on_rom = RomDots(rom);
  std::vector<Dots> strokes;
  for (int s = 0; s < 3; ++s) {
    const int top = draw(6), bottom = top + 1 + draw(static_cast<unsigned>(8 - top - 1) + 1);
    const int left = draw(4), right = left + 1 + draw(static_cast<unsigned>(5 - left - 1) + 1);
    Dots dots = 0;
    for (int row = top; row < std::min(bottom, 8); ++row) {
      for (int column = left; column < std::min(right, 5); ++column) {
        dots |= Dots{1} << (row * 5 + column);
      }
    }
    strokes.push_back(dots);
  }
  std::vector<Dots> cells;
  while (cells.size() < distinct) {
    Dots dots =
        draw(4) == 0
            ? on_rom[1 + static_cast<std::size_t>(draw(static_cast<unsigned>(on_rom.size() - 1)))]
            : strokes[static_cast<std::size_t>(draw(3))];
    for (int flips = 1 + draw(3); flips > 0; --flips) dots ^= Dots{1} << draw(kGlyphCells);
    if (std::find(on_rom.begin(), on_rom.end(), dots) != on_rom.end()) continue;
    if (std::find(cells.begin(), cells.end(), dots) != cells.end()) continue;
    cells.push_back(dots);
  }
  std::vector<Dots> sequence;
  for (const Dots dots : cells) {
    for (int n = 1 + draw(4); n > 0; --n) sequence.push_back(dots);
    if (draw(3) == 0) sequence.push_back(0);
  }
  for (std::size_t i = sequence.size(); i > 1; --i) {
    std::swap(sequence[i - 1], sequence[random() % i]);
  }
  while (sequence.size() % 4 != 0) sequence.push_back(0);
  BigFont font{"S", 2, {}};
  for (std::size_t i = 0; i < sequence.size(); i += 4) {
    BigChar big{std::to_string(i / 4), 2, {}};
    for (std::size_t j = i; j < i + 4; ++j) big.cells.push_back(GlyphOf(sequence[j]));
    font.chars.push_back(std::move(big));
  }
  return font;
}

std::uint32_t SampleSeed() {
  const char* given = std::getenv("LCDTABLES_SEED");
  return given != nullptr ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : 2024;
}

// A font of random characters: noisy strokes, many distinct cells.
BigFont RandomFont(std::uint32_t seed, int width, int height, int characters) {
  std::mt19937 random(seed);
  BigFont font{"R", height, {}};
  for (int c = 0; c < characters; ++c) {
    BigChar big{std::string(1, static_cast<char>('A' + c)), width, {}};
    for (int cell = 0; cell < width * height; ++cell) {
      Glyph glyph;
      const int shape = static_cast<int>(random() % 4);
      for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kGlyphColumns; ++column) {
          bool on = shape == 0 ? row < 3 : shape == 1 ? column < 2 : shape == 2 ? row > 4 : false;
          if (random() % 9 == 0) on = !on;
          if (on) glyph.Set(row, column, CellColour::Black);
        }
      }
      big.cells.push_back(glyph);
    }
    font.chars.push_back(std::move(big));
  }
  return font;
}

// A font's cells, each with the wrong dots of its nearest ROM glyph.
struct Cells {
  std::vector<Dots> dots;
  std::vector<std::size_t> rom_wrong;
};
Cells CellsOf(const BigFont& font, const RomGlyphs& rom) {
  const std::vector<Dots> on_rom = RomDots(rom);
  Cells cells;
  for (const BigChar& big : font.chars) {
    for (const Glyph& glyph : big.cells) {
      cells.dots.push_back(DotsOf(glyph));
      std::size_t nearest = kGlyphCells;
      for (const Dots r : on_rom) {
        nearest = std::min(nearest, static_cast<std::size_t>(std::popcount(cells.dots.back() ^ r)));
      }
      cells.rom_wrong.push_back(nearest);
    }
  }
  return cells;
}

// The wrong dots of the cells, each drawn with the nearest of glyphs and of
// the ROM's.
std::size_t WrongWith(const Cells& cells, const std::vector<Dots>& glyphs) {
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < cells.dots.size(); ++i) {
    std::size_t nearest = cells.rom_wrong[i];
    for (const Dots glyph : glyphs) {
      nearest = std::min(nearest, static_cast<std::size_t>(std::popcount(cells.dots[i] ^ glyph)));
    }
    wrong += nearest;
  }
  return wrong;
}

// A step from the fit that lowers its wrong dots, if there is one: one of
// its user characters swapped for a cell of the font, or a dot of one
// turned. Or, where each cell is not drawn with its nearest glyph, that.
std::optional<std::string> StepLower(const BigFont& font, const RomGlyphs& rom,
                                     const FontFit& fit) {
  const Cells cells = CellsOf(font, rom);
  std::vector<Dots> glyphs;
  for (const Glyph& glyph : fit.glyphs) glyphs.push_back(DotsOf(glyph));
  const std::size_t wrong = WrongWith(cells, glyphs);
  if (wrong != fit.Wrong()) return "the cells drawn with their nearest glyphs";
  for (std::size_t j = 0; j < glyphs.size(); ++j) {
    std::vector<Dots> step = glyphs;
    for (const Dots cell : cells.dots) {
      step[j] = cell;
      if (WrongWith(cells, step) < wrong) {
        return "user character " + std::to_string(j) + " swapped for a cell";
      }
    }
    for (int bit = 0; bit < kGlyphCells; ++bit) {
      step[j] = glyphs[j] ^ (Dots{1} << bit);
      if (WrongWith(cells, step) < wrong) {
        return "user character " + std::to_string(j) + " with dot " + std::to_string(bit) +
               " turned";
      }
    }
  }
  return std::nullopt;
}

TEST(BigFont, TheOptimumIsTheBestOfEveryGrouping) {
  // Three cells, each one dot off a stroke no ROM glyph is near, and one
  // slot: the stroke itself draws them with 3 wrong dots, any of the cells
  // with 0 + 2 + 2. Checked by hand.
  const RomGlyphs& rom = Rom("cyrillic");
  const Dots stroke = DotsOf(GlyphFromRows({0x15, 0x0A, 0x15, 0x0A, 0x15, 0x0A, 0x15, 0x0A}));
  for (const Dots glyph : RomDots(rom)) ASSERT_GT(std::popcount(stroke ^ glyph), 6);
  const BigFont font{"T",
                     1,
                     {{"a", 1, {GlyphOf(stroke ^ 1)}},
                      {"b", 1, {GlyphOf(stroke ^ 2)}},
                      {"c", 1, {GlyphOf(stroke ^ 4)}}}};
  EXPECT_EQ(OptimalWrong(font, rom, 1), 3u);
  EXPECT_EQ(OptimalWrong(font, rom, 2), 2u);
  EXPECT_EQ(FitBigFont(font, rom, 1).Wrong(), 3u);
  EXPECT_EQ(FitBigFont(font, rom, 2).Wrong(), 2u);
}

TEST(BigFont, OneUserCharacterDrawsACentreOfCellsNearerTheRom) {
  // Six cells of a random font (3 or 4 times each), each 3 dots from one
  // glyph and 4 or 6 from each other, but 4 or 5 from the nearest ROM
  // glyph; two more far from all. With one slot the best user character is
  // that glyph, none of the cells: 97 dots wrong (the brute force's
  // optimum), where the best of the cells leaves 112.
  const RomGlyphs& rom = Rom("european-a02");
  const std::pair<Dots, int> cells[] = {{0x0148c20400, 4}, {0x0d09420000, 3}, {0x0918421000, 4},
                                        {0x1108424004, 4}, {0x0000e73886, 1}, {0x0108428028, 4},
                                        {0x0081e7b800, 3}, {0x0b08c20000, 3}};
  BigFont font{"C", 1, {}};
  for (const auto& [dots, count] : cells) {
    for (int n = 0; n < count; ++n) font.chars.push_back({"c", 1, {GlyphOf(dots)}});
  }
  EXPECT_EQ(OptimalWrong(font, rom, 1), 97u);
  const FontFit fit = FitBigFont(font, rom, 1);
  EXPECT_EQ(fit.Wrong(), 97u);
  ASSERT_EQ(fit.glyphs.size(), 1u);
  EXPECT_EQ(DotsOf(fit.glyphs[0]), Dots{0x0108420000});
}

TEST(BigFont, TheChoiceReachesTheOptimumOnSmallFonts) {
  // Small random fonts of 5 to 10 distinct cells, each with every number
  // of slots from 1 to one short of its cells (8 at most): the search
  // reaches the exact optimum in at least 95 % of the cases, is never more
  // than 4 dots above it, and no step from it lowers the wrong dots.
  const std::uint32_t seed = SampleSeed();
  std::printf("seed %u (LCDTABLES_SEED sets another)\n", seed);
  std::size_t cases = 0, reached = 0;
  for (std::uint32_t n = 0; n < 60; ++n) {
    std::mt19937 random(seed + n);
    const char* rom_name = n % 2 == 0 ? "cyrillic" : "european-a02";
    const RomGlyphs& rom = Rom(rom_name);
    const std::size_t distinct = 5 + n % 6;
    const BigFont font = SmallRandomFont(random, rom, distinct);
    for (int slots = 1; slots < static_cast<int>(std::min<std::size_t>(distinct, 9)); ++slots) {
      const std::size_t optimum = OptimalWrong(font, rom, slots);
      const FontFit fit = FitBigFont(font, rom, slots);
      const std::size_t found = fit.Wrong();
      ++cases;
      reached += found == optimum;
      EXPECT_GE(found, optimum) << "seed " << seed + n;
      EXPECT_EQ(StepLower(font, rom, fit), std::nullopt) << "seed " << seed + n;
      EXPECT_LE(found, optimum + 4) << "seed " << seed + n << ", " << distinct << " cells, "
                                    << slots << " slots, " << rom_name;
    }
  }
  std::printf("the optimum reached in %zu of %zu cases\n", reached, cases);
  EXPECT_GE(reached * 100, cases * 95) << reached << " of " << cases;
}

TEST(BigFont, NoStepFromTheChoiceLowersTheWrongDots) {
  // Fonts of up to 30 distinct cells, too many for the exact optimum: no
  // step from the choice draws fewer dots wrong, and the wrong dots the fit
  // reports are those its codes draw.
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    const BigFont font =
        RandomFont(seed, 2 + static_cast<int>(seed % 2), 2, 6 + static_cast<int>(seed % 5));
    for (const int slots : {1, 3, 5, 8}) {
      for (const char* rom : {"cyrillic", "european-a02"}) {
        const std::string where =
            "seed " + std::to_string(seed) + ", " + std::to_string(slots) + " slots, " + rom;
        const FontFit fit = FitBigFont(font, Rom(rom), slots);
        EXPECT_LE(fit.glyphs.size(), static_cast<std::size_t>(slots));
        std::size_t counted = 0;
        for (std::size_t c = 0; c < font.chars.size(); ++c) {
          for (std::size_t cell = 0; cell < font.chars[c].cells.size(); ++cell) {
            const LcdCode code = fit.codes[c][cell];
            const Glyph shown = code < 8 ? fit.glyphs[code] : GlyphFromRows(Rom(rom).Rows(code));
            counted += WrongDots(font.chars[c].cells[cell], shown);
          }
        }
        EXPECT_EQ(counted, fit.Wrong()) << where;
        EXPECT_EQ(StepLower(font, Rom(rom), fit), std::nullopt) << where;
      }
    }
  }
}

TEST(BigFont, ABigTextShowsTheFontsDots) {
  // What the module shows of a big text is each character's cells, side by
  // side; a character the font lacks is left out.
  for (const std::string_view name : BuiltinBigFontNames()) {
    const BigFont font = *BuiltinBigFont(name);
    const RomGlyphs& rom = Rom("european-a02");
    const FontFit fit = FitBigFont(font, rom, 8);
    const DisplayText shown = BigText(font, fit, "1Я2:");
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(font.height));
    std::vector<const BigChar*> expected;
    for (const char* c : {"1", "2", ":"}) {
      for (const BigChar& big : font.chars) {
        if (big.name == c) expected.push_back(&big);
      }
    }
    for (int row = 0; row < font.height; ++row) {
      std::size_t column = 0;
      for (const BigChar* big : expected) {
        for (int x = 0; x < big->width; ++x, ++column) {
          ASSERT_LT(column, shown[static_cast<std::size_t>(row)].size()) << name;
          const LcdCode code = shown[static_cast<std::size_t>(row)][column];
          const Glyph drawn =
              code < fit.glyphs.size() ? fit.glyphs[code] : GlyphFromRows(rom.Rows(code));
          EXPECT_EQ(drawn, big->cells[static_cast<std::size_t>(row * big->width + x)])
              << name << " row " << row << " column " << column;
        }
      }
      EXPECT_EQ(shown[static_cast<std::size_t>(row)].size(), column) << name;
    }
  }
}

}  // namespace
}  // namespace lcd
