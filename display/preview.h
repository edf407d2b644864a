// What the display shows: display codes rendered as the glass shows them,
// dot by dot, into a bitmap or into text art.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/lcd_codes.h"
#include "display/bank.h"
#include "display/rom.h"

namespace lcd {

// Characters in a row, and rows.
struct DisplaySize {
  int columns = 16;
  int rows = 2;
  friend bool operator==(const DisplaySize&, const DisplaySize&) = default;
};

// The sizes modules are made in.
inline constexpr std::array<DisplaySize, 10> kDisplaySizes = {
    {{8, 1}, {8, 2}, {16, 1}, {16, 2}, {16, 4}, {20, 2}, {20, 4}, {24, 2}, {40, 2}, {40, 4}}};

// "16x2" and back; only the sizes above.
std::optional<DisplaySize> ParseDisplaySize(std::string_view name);
std::string DisplaySizeName(DisplaySize size);

// The module's colours: yellow-green with dark dots, or blue with white ones.
enum class ColourScheme { Green, Blue };

struct SchemeColours {
  std::uint32_t background;  // 0xRRGGBB, the glass between the dots
  std::uint32_t on;          // a dot that is on
  std::uint32_t off;         // a dot that is off, faintly seen
};

SchemeColours ColoursOf(ColourScheme scheme);
std::optional<ColourScheme> ParseColourScheme(std::string_view name);  // "green", "blue"

// The glyph that code shows: a user character from the bank for 00-0F
// (each slot twice), the ROM's glyph for the others, blank where the ROM
// draws none (10-1F but on A02).
GlyphRows ShownRows(LcdCode code, const CharacterBank& bank, const RomGlyphs& rom);

// The codes of each row; a row is cut to the display's columns or filled
// with spaces, missing rows are blank.
using DisplayText = std::vector<std::vector<LcdCode>>;

// A picture of width × height pixels, 0xRRGGBB each, row by row from the top.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// How the picture is laid out, in dots: each character 5 × 8 dots, one dot
// between characters and between rows as on the glass, a margin around.
// A dot is pitch pixels wide, its last pixel row and column the glass's.
struct DisplayLayout {
  int pitch = 4;
  int margin = 2;  // dots

  // Where dot (x, y) of character (column, row) begins, in pixels.
  int DotLeft(int column, int x) const { return (margin + column * 6 + x) * pitch; }
  int DotTop(int row, int y) const { return (margin + row * 9 + y) * pitch; }
};

// Where a row of a module stands in its display memory (DDRAM): one run of
// columns from an address of one controller's memory, or two (16 × 1 shows
// 00-07 and 40-47). Each controller has two lines of 40 bytes, 00-27 and
// 40-67.
struct RowRun {
  int column = 0;  // the row's first column the run shows
  int width = 0;
  int controller = 0;  // a 40 × 4 has two, each with its own memory and CGRAM
  LcdCode address = 0;
  friend bool operator==(const RowRun&, const RowRun&) = default;
};
std::vector<std::vector<RowRun>> RowRuns(DisplaySize size);
inline constexpr int kDisplayLineLength = 40;

// The user characters of each controller: a 40 × 4's lower rows have their own.
using ControllerBanks = std::array<CharacterBank, 2>;

// The glass's cells as each shows them: rows of columns of glyph rows (a
// missing cell is blank). Everything the module shows is drawn through it.
using CellPicture = std::vector<std::vector<GlyphRows>>;
Bitmap RenderCells(const CellPicture& cells, DisplaySize size, ColourScheme scheme,
                   DisplayLayout layout = {});
std::string RenderCellsArt(const CellPicture& cells, DisplaySize size);

// Codes drawn straight into cells, row r of text on row r of the glass
// (a 40 × 4's rows 3 and 4 with banks[1]), each code with ShownRows' glyph:
// pictures of glyphs that no firmware sends, a slot's tile, a font's glyphs
// side by side. What a module shows is drawn from its model's cells
// (module/module.h, project/preview.h).
Bitmap RenderDisplay(const DisplayText& text, DisplaySize size, ColourScheme scheme,
                     const CharacterBank& bank, const RomGlyphs& rom, DisplayLayout layout = {});
Bitmap RenderDisplay(const DisplayText& text, DisplaySize size, ColourScheme scheme,
                     const ControllerBanks& banks, const RomGlyphs& rom, DisplayLayout layout = {});

// The same picture as text: "#" a dot that is on, "." one that is off, a
// blank between characters and an empty line between rows.
std::string RenderDisplayArt(const DisplayText& text, DisplaySize size, const CharacterBank& bank,
                             const RomGlyphs& rom);
std::string RenderDisplayArt(const DisplayText& text, DisplaySize size,
                             const ControllerBanks& banks, const RomGlyphs& rom);

}  // namespace lcd
