/*
 * Checks the operations on a glyph of eight rows and five columns: numbering cells, toggling,
 * reading a row as a number, filling, inverting, shifting and random filling. Expected glyphs are
 * mostly drawn as text through Draw and compared whole with what an operation returns, so one
 * stray cell fails a test. The operations give back a new glyph, which lets the tests share one
 * constant sample. RandomFill is handed its source of numbers or its clock where the outcome must
 * be predictable.
 */
#include "glyph/glyph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lcd {
namespace {

// A glyph from eight rows of "#" (black) and "." (white).
Glyph Draw(const std::vector<std::string>& rows) {
  // Cells other than "#" keep the white of a fresh Glyph. The indexing is unchecked, so rows must
  // hold at least eight strings of at least five characters.
  Glyph glyph;
  for (int r = 0; r < kGlyphRows; ++r) {
    for (int c = 0; c < kGlyphColumns; ++c) {
      if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#') {
        glyph.Set(r, c, CellColour::Black);
      }
    }
  }
  return glyph;
}

int WhiteCells(const Glyph& glyph) {
  int white = 0;
  // Cells count from 1, so the loop includes kGlyphCells; each comparison adds 0 or 1.
  for (int n = 1; n <= kGlyphCells; ++n) white += glyph.Cell(n) == CellColour::White;
  return white;
}

// Nothing is symmetric in it, so every shift shows.
const Glyph kSample =
    Draw({"#....", "##...", ".#.#.", "....#", "...##", "#....", ".....", "#.#.#"});

TEST(Glyph, CellsAreNumberedRowByRow) {
  // Cell n lies in row (n - 1) / 5, column (n - 1) % 5: cell 7 is row 1, column 1, and cell 40 is
  // row 7, column 4. Three black cells leave 37 of 40 white.
  Glyph glyph = ToggleCell(Glyph{}, 1);
  glyph = ToggleCell(glyph, 7);
  glyph = ToggleCell(glyph, 40);
  EXPECT_EQ(glyph.At(0, 0), CellColour::Black);
  EXPECT_EQ(glyph.At(1, 1), CellColour::Black);
  EXPECT_EQ(glyph.At(7, 4), CellColour::Black);
  EXPECT_EQ(WhiteCells(glyph), 37);
  EXPECT_EQ(ToggleCell(ToggleCell(kSample, 13), 13), kSample);
  // 0 and 41 lie just outside the cells' numbers and must leave the glyph as it was.
  EXPECT_EQ(ToggleCell(kSample, 0), kSample);
  EXPECT_EQ(ToggleCell(kSample, 41), kSample);
}

TEST(Glyph, RowValueWeighsTheLeftmostDotMost) {
  // The dots weigh 16, 8, 4, 2, 1 from the left: ".#.#." is 8 + 2 = 10 and "#.#.#" is 16 + 4 + 1 =
  // 21.
  const int expected[] = {16, 24, 10, 1, 3, 16, 0, 21};
  for (int r = 0; r < kGlyphRows; ++r) EXPECT_EQ(RowValue(kSample, r), expected[r]) << r;
}

TEST(Glyph, SetClearInvert) {
  EXPECT_EQ(WhiteCells(SetAll(kSample)), 0);
  EXPECT_EQ(ClearAll(kSample), Glyph{});
  EXPECT_EQ(Invert(Glyph{}), SetAll(Glyph{}));
  EXPECT_EQ(Invert(Invert(kSample)), kSample);
  EXPECT_EQ(WhiteCells(Invert(kSample)), kGlyphCells - WhiteCells(kSample));
}

TEST(Glyph, ShiftsMoveOneRowOrColumn) {
  const struct {
    const char* name;
    Glyph (*shift)(Glyph, bool);
    Glyph wrapped;
    Glyph cut;
  } cases[] = {
      {"up", ShiftUp,
       Draw({"##...", ".#.#.", "....#", "...##", "#....", ".....", "#.#.#", "#...."}),
       Draw({"##...", ".#.#.", "....#", "...##", "#....", ".....", "#.#.#", "....."})},
      {"down", ShiftDown,
       Draw({"#.#.#", "#....", "##...", ".#.#.", "....#", "...##", "#....", "....."}),
       Draw({".....", "#....", "##...", ".#.#.", "....#", "...##", "#....", "....."})},
      {"left", ShiftLeft,
       Draw({"....#", "#...#", "#.#..", "...#.", "..##.", "....#", ".....", ".#.##"}),
       Draw({".....", "#....", "#.#..", "...#.", "..##.", ".....", ".....", ".#.#."})},
      {"right", ShiftRight,
       Draw({".#...", ".##..", "..#.#", "#....", "#...#", ".#...", ".....", "##.#."}),
       Draw({".#...", ".##..", "..#.#", ".....", "....#", ".#...", ".....", ".#.#."})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shift(kSample, true), c.wrapped) << c.name;
    EXPECT_EQ(c.shift(kSample, false), c.cut) << c.name;
  }
}

TEST(Glyph, WrappedShiftsComeFullCircle) {
  Glyph up = kSample, down = kSample, left = kSample, right = kSample;
  for (int i = 0; i < kGlyphRows; ++i) {
    up = ShiftUp(up, true);
    down = ShiftDown(down, true);
  }
  for (int i = 0; i < kGlyphColumns; ++i) {
    left = ShiftLeft(left, true);
    right = ShiftRight(right, true);
  }
  EXPECT_EQ(up, kSample);
  EXPECT_EQ(down, kSample);
  EXPECT_EQ(left, kSample);
  EXPECT_EQ(right, kSample);

  Glyph cut = kSample;
  for (int i = 0; i < kGlyphColumns; ++i) cut = ShiftLeft(cut, false);
  EXPECT_EQ(cut, Glyph{});
}

TEST(Glyph, ShiftDownFromTheBottomRow) {
  // 7 * 5 + 2 + 1 = 38; wrapped to row 0 the same column is cell 3.
  const Glyph bottom = ToggleCell(Glyph{}, 38);  // row 7, column 2
  EXPECT_EQ(ShiftDown(bottom, false), Glyph{});
  EXPECT_EQ(ShiftDown(bottom, true), ToggleCell(Glyph{}, 3));
}

TEST(RandomFill, DrawsOncePerCellInOrder) {
  // Cell n receives n - 1, so cell 30 draws 29 and is white, while cell 31 draws 30 and is black:
  // the threshold itself is not below.
  int next = 0;
  // Draws 0, 1, 2, …: cells below the threshold turn white.
  const Glyph glyph = RandomFill(30, [&] { return next++; });
  EXPECT_EQ(next, kGlyphCells);
  for (int n = 1; n <= kGlyphCells; ++n) {
    EXPECT_EQ(glyph.Cell(n), n <= 30 ? CellColour::White : CellColour::Black) << n;
  }
}

TEST(RandomFill, ThresholdIsTheShareOfWhiteCells) {
  for (const int threshold : {10, 50, 90}) {
    int white = 0;
    constexpr int kRuns = 200;
    // Fixed seeds keep the outcome the same from run to run. 200 glyphs of 40 cells are 8000 draws
    // a threshold, for which the share strays by about half a point, well within the 3 allowed.
    for (std::uint64_t seed = 1; seed <= kRuns; ++seed) {
      white += WhiteCells(RandomFill(threshold, ClockSeededDraw([seed] { return seed; })));
    }
    const double share = 100.0 * white / (kRuns * kGlyphCells);
    EXPECT_NEAR(share, threshold, 3) << threshold;
  }
}

TEST(RandomFill, SeedDecidesTheGlyph) {
  const auto fill = [](std::uint64_t seed) {
    return RandomFill(50, ClockSeededDraw([seed] { return seed; }));
  };
  EXPECT_EQ(fill(42), fill(42));
  EXPECT_NE(fill(42), fill(43));  // clock ticks one nanosecond apart
  // Two calls straight after each other read the clock twice.
  EXPECT_NE(RandomFill(50), RandomFill(50));
}

}  // namespace
}  // namespace lcd
