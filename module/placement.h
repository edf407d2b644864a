// Where pictures of cells stand on the module: the one rule by which big
// text, bar levels and the routines that put them find each cell's
// controller and DDRAM address, for every size (a 40 x 4's two controllers,
// a 16 x 1's two halves) and any line_addresses.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "display/preview.h"
#include "module/module.h"

namespace lcd {

// A cell of the glass in its controller's memory.
struct CellAddress {
  int controller = 0;   // 0: E1, 1: E2
  LcdCode address = 0;  // its DDRAM address
  friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

// The cell at column, row of the glass (from 0, the top left one), or
// nothing when the glass has no such cell.
std::optional<CellAddress> CellAt(const ModuleGeometry& geometry, int column, int row);

// Codes placed on the glass, in runs of cells that follow one another in
// one controller's memory: each run is one set-DDRAM-address, then its
// codes.
struct PlacedRun {
  int column = 0;  // its first cell on the glass
  int row = 0;
  CellAddress at;  // that cell's address
  std::vector<LcdCode> codes;
  friend bool operator==(const PlacedRun&, const PlacedRun&) = default;
};
struct Placement {
  std::vector<PlacedRun> runs;  // row by row, from the left
  std::size_t cut = 0;          // cells that fall off the glass, left out
};

// cells (rows of codes from the top, as big text and a bar's level are
// drawn) with their top left cell at column, row.
Placement Place(const ModuleGeometry& geometry, int column, int row, const DisplayText& cells);

// Plays the placement into the module as a firmware sends it: for each run
// the set-DDRAM-address instruction (0x80 | address), then its codes, on
// its controller, each as soon as the controller is ready.
void Play(Module& module, const Placement& placement);

}  // namespace lcd
