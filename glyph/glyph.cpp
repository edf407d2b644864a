#include "glyph/glyph.h"

namespace lcd {
namespace {

// A moved cell keeps its state: white stays white, anything else is black.
constexpr CellColour Moved(CellColour colour) {
  return colour == CellColour::White ? CellColour::White : CellColour::Black;
}

// Every cell takes the state of the cell (row + dr, column + dc) of the old
// glyph; a source outside the grid wraps round, or leaves the cell white.
Glyph Shift(const Glyph& glyph, int dr, int dc, bool wrap) {
  Glyph out;
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      int from_row = row + dr;
      int from_column = column + dc;
      const bool outside =
          from_row < 0 || from_row >= kGlyphRows || from_column < 0 || from_column >= kGlyphColumns;
      if (outside && !wrap) continue;
      from_row = (from_row + kGlyphRows) % kGlyphRows;
      from_column = (from_column + kGlyphColumns) % kGlyphColumns;
      out.Set(row, column, Moved(glyph.At(from_row, from_column)));
    }
  }
  return out;
}

}  // namespace

int RowValue(const Glyph& glyph, int row) {
  int value = 0;
  for (int column = 0; column < kGlyphColumns; ++column) {
    value = value * 2 + (glyph.At(row, column) == CellColour::Black ? 1 : 0);
  }
  return value;
}

Glyph ToggleCell(Glyph glyph, int n) {
  if (n < 1 || n > kGlyphCells) return glyph;
  glyph.SetCell(n, glyph.Cell(n) == CellColour::White ? CellColour::Black : CellColour::White);
  return glyph;
}

Glyph SetAll(Glyph glyph) {
  for (int n = 1; n <= kGlyphCells; ++n) glyph.SetCell(n, CellColour::Black);
  return glyph;
}

Glyph ClearAll(Glyph glyph) {
  for (int n = 1; n <= kGlyphCells; ++n) glyph.SetCell(n, CellColour::White);
  return glyph;
}

Glyph Invert(Glyph glyph) {
  for (int n = 1; n <= kGlyphCells; ++n) glyph = ToggleCell(glyph, n);
  return glyph;
}

Glyph ShiftUp(Glyph glyph, bool wrap) {
  return Shift(glyph, 1, 0, wrap);
}
Glyph ShiftDown(Glyph glyph, bool wrap) {
  return Shift(glyph, -1, 0, wrap);
}
Glyph ShiftLeft(Glyph glyph, bool wrap) {
  return Shift(glyph, 0, 1, wrap);
}
Glyph ShiftRight(Glyph glyph, bool wrap) {
  return Shift(glyph, 0, -1, wrap);
}

Glyph RandomFill(int threshold, const PercentDraw& draw) {
  Glyph glyph;
  for (int n = 1; n <= kGlyphCells; ++n) {
    glyph.SetCell(n, draw() < threshold ? CellColour::White : CellColour::Black);
  }
  return glyph;
}

std::uint64_t HighResolutionSeed() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

PercentDraw ClockSeededDraw(const SeedClock& clock) {
  return [generator = std::mt19937_64(clock()),
          percent = std::uniform_int_distribution<int>(0, 99)]() mutable {
    return percent(generator);
  };
}

Glyph RandomFill(int threshold) {
  return RandomFill(threshold, ClockSeededDraw(HighResolutionSeed));
}

}  // namespace lcd
