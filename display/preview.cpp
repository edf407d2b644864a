/*
 * Draws what the glass shows in two steps that share no state but their arguments. Codes are first
 * turned into a grid of glyph rows, with the bank chosen by the controller that drives each row;
 * the grid is then painted as pixels or written as characters. Callers that already have a grid
 * enter at the second step. Short or missing input is filled with blanks on the way, so the
 * drawing loops run over the full display size.
 */
#include "display/preview.h"

#include <algorithm>
#include <charconv>

#include "glyph/glyph_table.h"

namespace lcd {
namespace {

constexpr int kCellDots = 6;  // five dots and the gap after them
constexpr int kRowDots = 9;   // eight dots and the gap under them
constexpr LcdCode kSpace = 32;

// Only the upper bounds are checked, so row and column must not be negative. The callers' loops
// start at 0.
LcdCode CodeAt(const DisplayText& text, int row, int column) {
  if (row >= static_cast<int>(text.size())) return kSpace;
  const std::vector<LcdCode>& codes = text[static_cast<std::size_t>(row)];
  return column < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(column)] : kSpace;
}

GlyphRows CellAt(const CellPicture& cells, int row, int column) {
  if (row >= static_cast<int>(cells.size())) return {};
  const std::vector<GlyphRows>& shown = cells[static_cast<std::size_t>(row)];
  return column < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(column)]
                                                 : GlyphRows{};
}

}  // namespace

// Compares with the names DisplaySizeName builds, so the match is exact: "16x2" is found, "16x3"
// and "16X2" are not.
std::optional<DisplaySize> ParseDisplaySize(std::string_view name) {
  for (const DisplaySize size : kDisplaySizes) {
    if (DisplaySizeName(size) == name) return size;
  }
  return std::nullopt;
}

std::string DisplaySizeName(DisplaySize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

SchemeColours ColoursOf(ColourScheme scheme) {
  if (scheme == ColourScheme::Blue) return {0x1E3CC8, 0xE8F0FF, 0x2A4AD8};
  return {0x9DC41E, 0x1E2A0A, 0x90B71A};
}

std::optional<ColourScheme> ParseColourScheme(std::string_view name) {
  if (name == "green") return ColourScheme::Green;
  if (name == "blue") return ColourScheme::Blue;
  return std::nullopt;
}

std::vector<std::vector<RowRun>> RowRuns(DisplaySize size) {
  std::vector<std::vector<RowRun>> rows;
  if (size.rows == 1 && size.columns == 16) {  // one row of two halves
    rows.push_back({{0, 8, 0, 0x00}, {8, 8, 0, 0x40}});
    return rows;
  }
  for (int row = 0; row < size.rows; ++row) {
    // Even rows start in the line at 00 and odd ones in the line at 40. For 16 × 4, row 2 gets 0 +
    // 1 * 16 = 10 hex and row 3 gets 50 hex.
    const auto line = static_cast<LcdCode>((row % 2) * 0x40);
    if (size.rows <= 2) {
      rows.push_back({{0, size.columns, 0, line}});
    } else if (size.columns < kDisplayLineLength) {
      // Rows 3 and 4 go on with lines 1 and 2: 20 × 4 at 00, 40, 14, 54.
      rows.push_back({{0, size.columns, 0, static_cast<LcdCode>(line + (row / 2) * size.columns)}});
    } else {
      // A row of 40 fills a whole memory line, so the lower pair cannot go on in the same memory:
      // row 3 is controller 1, address 40 hex.
      rows.push_back({{0, size.columns, row / 2, line}});  // two controllers of 40 × 2
    }
  }
  return rows;
}

GlyphRows ShownRows(LcdCode code, const CharacterBank& bank, const RomGlyphs& rom) {
  // The remainder folds the second eight codes onto the first: code 11 shows slot 3.
  if (code < 16) return RowsOf(bank[code % kUserCharacters]);
  if (!rom.Has(code)) return {};
  return rom.Rows(code);
}

Bitmap RenderDisplay(const DisplayText& text, DisplaySize size, ColourScheme scheme,
                     const CharacterBank& bank, const RomGlyphs& rom, DisplayLayout layout) {
  // Both controllers get the same bank, so a 40 × 4 shows the same user characters in its lower
  // rows.
  return RenderDisplay(text, size, scheme, ControllerBanks{bank, bank}, rom, layout);
}

namespace {

// The glyphs that text shows on the glass.
CellPicture ShownCells(const DisplayText& text, DisplaySize size, const ControllerBanks& banks,
                       const RomGlyphs& rom) {
  const std::vector<std::vector<RowRun>> runs = RowRuns(size);
  CellPicture cells(static_cast<std::size_t>(size.rows));
  for (int row = 0; row < size.rows; ++row) {
    // Only the controller is taken from the runs, not the address: text is already laid out by
    // glass row. The first run is enough, as the two runs of 16 × 1 are both on controller 0.
    const CharacterBank& bank =
        banks[static_cast<std::size_t>(runs[static_cast<std::size_t>(row)].front().controller)];
    for (int column = 0; column < size.columns; ++column) {
      cells[static_cast<std::size_t>(row)].push_back(
          ShownRows(CodeAt(text, row, column), bank, rom));
    }
  }
  return cells;
}

}  // namespace

Bitmap RenderDisplay(const DisplayText& text, DisplaySize size, ColourScheme scheme,
                     const ControllerBanks& banks, const RomGlyphs& rom, DisplayLayout layout) {
  return RenderCells(ShownCells(text, size, banks, rom), size, scheme, layout);
}

// Builds the scan line of each possible glyph row once, then copies these strips along each pixel
// line. The counter y runs through the top margin, the rows and the gaps, so each pixel line is
// written once, from top to bottom.
Bitmap RenderCells(const CellPicture& cells, DisplaySize size, ColourScheme scheme,
                   DisplayLayout layout) {
  const SchemeColours colours = ColoursOf(scheme);
  const auto pitch = static_cast<std::size_t>(layout.pitch);
  const auto margin = static_cast<std::size_t>(layout.margin) * pitch;
  Bitmap bitmap;
  // The gap after the last character is not counted, hence the - 1. By default a 16 × 2 is (4 + 96
  // - 1) * 4 = 396 pixels wide and (4 + 18 - 1) * 4 = 84 high.
  bitmap.width = (2 * layout.margin + size.columns * kCellDots - 1) * layout.pitch;
  bitmap.height = (2 * layout.margin + size.rows * kRowDots - 1) * layout.pitch;
  const auto width = static_cast<std::size_t>(bitmap.width);
  bitmap.pixels.resize(width * static_cast<std::size_t>(bitmap.height));

  // A character's scan line for each value of a glyph row: five dots and the
  // gap, each dot pitch - 1 pixels and a pixel of glass.
  const std::size_t cell = kCellDots * pitch;
  std::vector<std::uint32_t> patterns(32 * cell, colours.background);
  for (std::size_t value = 0; value < 32; ++value) {
    for (std::size_t dot = 0; dot < 5; ++dot) {
      // Bit 4 is the leftmost dot: value 0x10 lights dot 0 alone. The strip was filled with
      // background, so the pixel left after each dot and the sixth dot stay glass.
      const bool on = (value >> (4 - dot)) & 1;
      std::fill_n(&patterns[value * cell + dot * pitch], pitch - 1, on ? colours.on : colours.off);
    }
  }
  std::fill(bitmap.pixels.begin(),
            bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(margin * width),
            colours.background);
  std::vector<GlyphRows> shown(static_cast<std::size_t>(size.columns));
  std::size_t y = margin;
  for (int row = 0; row < size.rows; ++row) {
    for (int column = 0; column < size.columns; ++column) {
      shown[static_cast<std::size_t>(column)] = CellAt(cells, row, column);
    }
    // The last row has no gap under it, which matches the - 1 in the height.
    const int dot_rows = row + 1 < size.rows ? kRowDots : kRowDots - 1;
    for (int dot_row = 0; dot_row < dot_rows; ++dot_row) {
      for (std::size_t line = 0; line < pitch; ++line, ++y) {
        std::uint32_t* p = &bitmap.pixels[y * width];
        // This test must come before the glyph rows are read: in the gap dot_row is 8, past the
        // last row of a glyph.
        if (dot_row == kRowDots - 1 || line + 1 == pitch) {
          std::fill_n(p, width, colours.background);  // glass between rows or dots
          continue;
        }
        p = std::fill_n(p, margin, colours.background);
        // The mask keeps the strip number within the 32 built above, whatever the upper bits of
        // the row hold.
        for (const GlyphRows& rows : shown) {
          p = std::copy_n(&patterns[(rows[static_cast<std::size_t>(dot_row)] & 0x1F) * cell], cell,
                          p);
        }
        // The last strip's gap takes the first dot of the right margin. For the default 16 × 2 the
        // strips end at 8 + 16 * 24 = 392, leaving 4 pixels to fill.
        std::fill(p, &bitmap.pixels[(y + 1) * width], colours.background);
      }
    }
  }
  // Here y stands just under the last dot row, 8 + 17 * 4 = 76 for the default 16 × 2, and the 8
  // lines left are the bottom margin.
  std::fill(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y * width), bitmap.pixels.end(),
            colours.background);
  return bitmap;
}

std::string RenderDisplayArt(const DisplayText& text, DisplaySize size, const CharacterBank& bank,
                             const RomGlyphs& rom) {
  return RenderDisplayArt(text, size, ControllerBanks{bank, bank}, rom);
}

std::string RenderDisplayArt(const DisplayText& text, DisplaySize size,
                             const ControllerBanks& banks, const RomGlyphs& rom) {
  return RenderCellsArt(ShownCells(text, size, banks, rom), size);
}

// Each line of a 16-column display has 16 * 5 dots and 15 blanks, 95 characters. The empty line
// comes before each row but the first, so none trails the picture.
std::string RenderCellsArt(const CellPicture& cells, DisplaySize size) {
  std::string art;
  for (int row = 0; row < size.rows; ++row) {
    if (row > 0) art += '\n';
    for (std::size_t dot_row = 0; dot_row < kGlyphRows; ++dot_row) {
      for (int column = 0; column < size.columns; ++column) {
        if (column > 0) art += ' ';
        const unsigned value = CellAt(cells, row, column)[dot_row];
        // Counts down from bit 4 to draw the leftmost dot first, the same order as in RenderCells.
        for (int dot = 4; dot >= 0; --dot) art += (value >> dot) & 1 ? '#' : '.';
      }
      art += '\n';
    }
  }
  return art;
}

}  // namespace lcd
