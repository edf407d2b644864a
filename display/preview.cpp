#include "display/preview.h"

#include <algorithm>
#include <charconv>

#include "glyph/glyph_table.h"

namespace lcd {
namespace {

constexpr int kCellDots = 6;  // five dots and the gap after them
constexpr int kRowDots = 9;   // eight dots and the gap under them
constexpr LcdCode kSpace = 32;

LcdCode CodeAt(const DisplayText& text, int row, int column) {
  if (row >= static_cast<int>(text.size())) return kSpace;
  const std::vector<LcdCode>& codes = text[static_cast<std::size_t>(row)];
  return column < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(column)] : kSpace;
}

}  // namespace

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

DisplayText WrapToRows(const std::vector<LcdCode>& codes, DisplaySize size) {
  DisplayText rows;
  const auto columns = static_cast<std::size_t>(size.columns);
  for (std::size_t begin = 0;
       begin < codes.size() && rows.size() < static_cast<std::size_t>(size.rows);
       begin += columns) {
    const std::size_t end = std::min(codes.size(), begin + columns);
    rows.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(begin),
                      codes.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return rows;
}

DisplayText ShiftedRunningLine(const DisplayText& lines, DisplaySize size, int offset) {
  DisplayText rows;
  const int start = ((offset % kDisplayLineLength) + kDisplayLineLength) % kDisplayLineLength;
  for (std::size_t line = 0; line < lines.size() && line < 2; ++line) {
    std::vector<LcdCode> memory(kDisplayLineLength, kSpace);
    std::copy_n(lines[line].begin(), std::min<std::size_t>(lines[line].size(), kDisplayLineLength),
                memory.begin());
    std::vector<LcdCode> shown;
    for (int column = 0; column < std::min(size.columns, kDisplayLineLength); ++column) {
      shown.push_back(memory[static_cast<std::size_t>((start + column) % kDisplayLineLength)]);
    }
    rows.push_back(std::move(shown));
  }
  return rows;
}

GlyphRows ShownRows(LcdCode code, const CharacterBank& bank, const RomGlyphs& rom) {
  if (code < 16) return RowsOf(bank[code % kUserCharacters]);
  if (!rom.Has(code)) return {};
  return rom.Rows(code);
}

Bitmap RenderDisplay(const DisplayText& text, DisplaySize size, ColourScheme scheme,
                     const CharacterBank& bank, const RomGlyphs& rom, DisplayLayout layout) {
  const SchemeColours colours = ColoursOf(scheme);
  const auto pitch = static_cast<std::size_t>(layout.pitch);
  const auto margin = static_cast<std::size_t>(layout.margin) * pitch;
  Bitmap bitmap;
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
      shown[static_cast<std::size_t>(column)] = ShownRows(CodeAt(text, row, column), bank, rom);
    }
    const int dot_rows = row + 1 < size.rows ? kRowDots : kRowDots - 1;
    for (int dot_row = 0; dot_row < dot_rows; ++dot_row) {
      for (std::size_t line = 0; line < pitch; ++line, ++y) {
        std::uint32_t* p = &bitmap.pixels[y * width];
        if (dot_row == kRowDots - 1 || line + 1 == pitch) {
          std::fill_n(p, width, colours.background);  // glass between rows or dots
          continue;
        }
        p = std::fill_n(p, margin, colours.background);
        for (const GlyphRows& rows : shown) {
          p = std::copy_n(&patterns[rows[static_cast<std::size_t>(dot_row)] * cell], cell, p);
        }
        std::fill(p, &bitmap.pixels[(y + 1) * width], colours.background);
      }
    }
  }
  std::fill(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y * width), bitmap.pixels.end(),
            colours.background);
  return bitmap;
}

std::string RenderDisplayArt(const DisplayText& text, DisplaySize size, const CharacterBank& bank,
                             const RomGlyphs& rom) {
  std::string art;
  for (int row = 0; row < size.rows; ++row) {
    if (row > 0) art += '\n';
    std::vector<GlyphRows> shown;
    for (int column = 0; column < size.columns; ++column) {
      shown.push_back(ShownRows(CodeAt(text, row, column), bank, rom));
    }
    for (std::size_t dot_row = 0; dot_row < kGlyphRows; ++dot_row) {
      for (std::size_t column = 0; column < shown.size(); ++column) {
        if (column > 0) art += ' ';
        for (int dot = 4; dot >= 0; --dot) art += (shown[column][dot_row] >> dot) & 1 ? '#' : '.';
      }
      art += '\n';
    }
  }
  return art;
}

}  // namespace lcd
