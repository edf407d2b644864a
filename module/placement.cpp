#include "module/placement.h"

namespace lcd {

std::optional<CellAddress> CellAt(const ModuleGeometry& geometry, int column, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= geometry.rows.size()) return std::nullopt;
  for (const RowRun& run : geometry.rows[static_cast<std::size_t>(row)]) {
    if (column < run.column || column >= run.column + run.width) continue;
    return CellAddress{run.controller, static_cast<LcdCode>(run.address + (column - run.column))};
  }
  return std::nullopt;
}

Placement Place(const ModuleGeometry& geometry, int column, int row, const DisplayText& cells) {
  Placement placement;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    const int y = row + static_cast<int>(r);
    bool open = false;  // the next cell may go on the last run
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      const int x = column + static_cast<int>(c);
      const std::optional<CellAddress> at = CellAt(geometry, x, y);
      if (!at) {
        ++placement.cut;
        open = false;
        continue;
      }
      const PlacedRun* last = placement.runs.empty() ? nullptr : &placement.runs.back();
      if (!open || last->at.controller != at->controller ||
          last->at.address + last->codes.size() != at->address) {
        placement.runs.push_back({x, y, *at, {}});
        open = true;
      }
      placement.runs.back().codes.push_back(cells[r][c]);
    }
  }
  return placement;
}

void Play(Module& module, const Placement& placement) {
  for (const PlacedRun& run : placement.runs) {
    module.Instruction(run.at.controller, kWhenReady,
                       static_cast<std::uint8_t>(0x80 | run.at.address));
    for (const LcdCode code : run.codes) module.Data(run.at.controller, kWhenReady, code);
  }
}

}  // namespace lcd
