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

// A text's codes row after row, each row as many as the display's columns.
DisplayText WrapToRows(const std::vector<LcdCode>& codes, DisplaySize size);

// The two lines of a running line as the display shows them after offset
// shift commands to the left: each line is the 40 characters of a line of
// the display's memory (a shorter text is filled with spaces), and the
// display shows columns offset, offset + 1, … of it, wrapping at 40.
DisplayText ShiftedRunningLine(const DisplayText& lines, DisplaySize size, int offset);
inline constexpr int kDisplayLineLength = 40;

Bitmap RenderDisplay(const DisplayText& text, DisplaySize size, ColourScheme scheme,
                     const CharacterBank& bank, const RomGlyphs& rom, DisplayLayout layout = {});

// The same picture as text: "#" a dot that is on, "." one that is off, a
// blank between characters and an empty line between rows.
std::string RenderDisplayArt(const DisplayText& text, DisplaySize size, const CharacterBank& bank,
                             const RomGlyphs& rom);

}  // namespace lcd
