// A 5 × 8 user character of the display and the operations that edit it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>

namespace lcd {

// The state of one dot, which is also the colour its cell is painted with.
enum class CellColour : std::uint32_t {
  White = 0xFFFFFF,  // dot off
  Black = 0x000000,  // dot on
};

inline constexpr int kGlyphRows = 8;
inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphCells = kGlyphRows * kGlyphColumns;

// Eight rows of five dots; row 0 is the top row, column 0 the leftmost.
// Cell number n (1–40) is row (n-1)/5, column (n-1)%5.
class Glyph {
 public:
  constexpr Glyph() { cells_.fill(CellColour::White); }

  constexpr CellColour At(int row, int column) const { return cells_[Index(row, column)]; }
  constexpr void Set(int row, int column, CellColour colour) {
    cells_[Index(row, column)] = colour;
  }

  // Cells by number, 1 to 40.
  constexpr CellColour Cell(int n) const { return cells_[static_cast<std::size_t>(n - 1)]; }
  constexpr void SetCell(int n, CellColour colour) {
    cells_[static_cast<std::size_t>(n - 1)] = colour;
  }

  friend constexpr bool operator==(const Glyph&, const Glyph&) = default;

 private:
  static constexpr std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(row * kGlyphColumns + column);
  }
  std::array<CellColour, kGlyphCells> cells_{};
};

// The five dots of a row as 0–31, the leftmost dot the most significant bit.
int RowValue(const Glyph& glyph, int row);

// Cell n (1–40) white → black, anything else → white; other n change nothing.
Glyph ToggleCell(Glyph glyph, int n);
Glyph SetAll(Glyph glyph);
Glyph ClearAll(Glyph glyph);
Glyph Invert(Glyph glyph);

// Each shift moves every row or column by one; the row or column that leaves
// comes back on the other side when wrap is set, else that side turns white.
Glyph ShiftUp(Glyph glyph, bool wrap);
Glyph ShiftDown(Glyph glyph, bool wrap);
Glyph ShiftLeft(Glyph glyph, bool wrap);
Glyph ShiftRight(Glyph glyph, bool wrap);

// A uniform draw from 0 to 99.
using PercentDraw = std::function<int()>;

// Cells 1 to 40 in order each take one draw and turn white when it is below
// threshold, black otherwise: threshold is the expected share of white cells.
Glyph RandomFill(int threshold, const PercentDraw& draw);

// Where a new generator's seed comes from.
using SeedClock = std::function<std::uint64_t()>;

// The nanoseconds of the high-resolution clock.
std::uint64_t HighResolutionSeed();

// Draws from a new pseudo-random generator seeded from clock.
PercentDraw ClockSeededDraw(const SeedClock& clock);

// As above, with a generator seeded afresh from the high-resolution clock on
// every call, so two calls in quick succession give different glyphs.
Glyph RandomFill(int threshold);

}  // namespace lcd
