#include "project/bar.h"

#include <algorithm>

#include "display/bank.h"
#include "glyph/glyph_table.h"

namespace lcd {
namespace {

constexpr LcdCode kBlankCode = 0x20;

// The glyph of all five columns lit.
Glyph Full() {
  return SetAll(Glyph{});
}

}  // namespace

BarDesign DesignBar(BarKind kind, int width, int height, const RomGlyphs& rom, LcdCode base) {
  BarDesign bar;
  const Glyph full = Full();
  const bool rom_full = rom.Has(0xFF) && GlyphFromRows(rom.Rows(0xFF)) == full;
  const int parts = kind == BarKind::Horizontal ? kGlyphColumns - 1 : kGlyphRows - 1;
  for (int part = 1; part <= parts; ++part) {
    Glyph glyph;
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        const bool on = kind == BarKind::Horizontal ? column < part : row >= kGlyphRows - part;
        if (on) glyph.Set(row, column, CellColour::Black);
      }
    }
    bar.glyphs.push_back(glyph);
  }
  LcdCode full_code = 0xFF;
  if (!rom_full) {
    full_code = static_cast<LcdCode>(base + bar.glyphs.size());
    bar.glyphs.push_back(full);
  }
  const auto part_code = [&](int part) { return static_cast<LcdCode>(base + part - 1); };
  const int cells = kind == BarKind::Horizontal ? width : height;
  const int per_cell = parts + 1;
  for (int level = 0; level <= cells * per_cell; ++level) {
    std::vector<LcdCode> codes;
    for (int cell = 0; cell < cells; ++cell) {
      // Cells fill from the left, or from the bottom.
      const int index = kind == BarKind::Horizontal ? cell : cells - 1 - cell;
      const int in_cell = std::clamp(level - index * per_cell, 0, per_cell);
      codes.push_back(in_cell == 0          ? kBlankCode
                      : in_cell == per_cell ? full_code
                                            : part_code(in_cell));
    }
    bar.levels.push_back(std::move(codes));
  }
  return bar;
}

DisplayText BarAt(const BarDesign& bar, BarKind kind, int level) {
  const std::vector<LcdCode>& codes = bar.levels[static_cast<std::size_t>(
      std::clamp(level, 0, static_cast<int>(bar.levels.size()) - 1))];
  if (kind == BarKind::Horizontal) return {codes};
  DisplayText rows;
  for (const LcdCode code : codes) rows.push_back({code});
  return rows;
}

std::vector<Table> BarTables(const BarDesign& bar, std::string_view label) {
  Table bank;
  bank.header = "Шкала: символы пользователя";
  bank.label = std::string(label) + "_CGRAM";
  bank.glyphRows = true;
  for (std::size_t slot = 0; slot < bar.glyphs.size(); ++slot) {
    const GlyphRows rows = RowsOf(bar.glyphs[slot]);
    bank.rows.push_back({{rows.begin(), rows.end()}, SlotComment(static_cast<int>(slot))});
  }
  Table levels;
  levels.header = "Шкала: коды знакомест для каждого уровня";
  levels.label = std::string(label) + "_LEVELS";
  for (std::size_t level = 0; level < bar.levels.size(); ++level) {
    levels.rows.push_back({bar.levels[level], "уровень " + std::to_string(level)});
  }
  return {bank, levels};
}

}  // namespace lcd
