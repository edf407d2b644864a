// Big characters and bars: pictures larger than one cell, drawn from the
// ROM's own glyphs and at most a few shared user characters; their glyphs
// chosen, and their tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codes/format.h"
#include "codes/input_error.h"
#include "display/bank.h"
#include "display/preview.h"
#include "display/rom.h"
#include "project/tables.h"

namespace lcd {

// A big character: art of width × height cells, row-major, each cell 5 × 8
// dots (the cells' one-dot gaps on the glass are not drawn).
struct BigChar {
  std::string name;  // what it stands for: "0", ":", "°"
  int width = 1;
  std::vector<Glyph> cells;

  friend bool operator==(const BigChar&, const BigChar&) = default;
};

// Characters of one height, in their font's order.
struct BigFont {
  std::string name;
  int height = 1;
  std::vector<BigChar> chars;

  friend bool operator==(const BigFont&, const BigFont&) = default;
};

// Reads a font: a line "= X" before each character's art, rows of "#" and
// "." 5 · W wide and 8 · H high; "#" lines before the first character are
// comments. Every character has the same height. The error names the line.
std::variant<BigFont, InputError> ParseBigFont(std::string_view text, std::string name);
// The font as that text.
std::string BigFontText(const BigFont& font);

// The built-in big digit fonts: "2x2", "3x2", "2x4".
std::vector<std::string_view> BuiltinBigFontNames();
std::optional<BigFont> BuiltinBigFont(std::string_view name);

// How a big font is drawn on a ROM: the user characters chosen, and each
// character's codes.
struct FontFit {
  std::vector<Glyph> glyphs;                // the user characters, slot after slot
  std::vector<std::vector<LcdCode>> codes;  // each character's codes, row by row
  std::vector<std::size_t> wrong;           // each character's dots drawn wrong
  std::size_t Wrong() const;                // all of them
};

// A cell's Hamming distance to a glyph: the dots that differ.
std::size_t WrongDots(const Glyph& a, const Glyph& b);

// Every cell the ROM draws exactly is free (the blank, the full block where
// the ROM has one, any other glyph). When the other distinct cells are at
// most slots, each takes a slot; when more, slots glyphs are chosen to make
// the dots drawn wrong as few as a local search finds, starting from the
// most frequent cells and from a greedy choice, and each cell takes the
// glyph (a user character's or the ROM's) nearest to it. User character s
// has the code base + s.
FontFit FitBigFont(const BigFont& font, const RomGlyphs& rom, int slots, LcdCode base = 0);

// The fit's tables: NAME_CGRAM (its user characters, slot 0 first) and
// NAME_CHARS (each character's codes, row by row, its line commented with
// the character), and NAME_WIDTHS (each character's width in cells) when
// the widths differ.
std::vector<Table> BigFontTables(const BigFont& font, const FontFit& fit, std::string_view label);

// A bar graph or progress bar of width × height cells.
enum class BarKind { Horizontal, Vertical };
struct BarDesign {
  std::vector<Glyph> glyphs;                 // the user characters, slot after slot
  std::vector<std::vector<LcdCode>> levels;  // level n: the codes of its cells
};
// Horizontal: width · 5 + 1 levels, from four partial glyphs (one to four
// columns from the left) and the ROM's blank and full block; vertical:
// height · 8 + 1 levels from seven partial glyphs (rows from the bottom),
// each level a column of cells from the top. Where the ROM has no full
// block, it takes a slot.
BarDesign DesignBar(BarKind kind, int width, int height, const RomGlyphs& rom, LcdCode base = 0);
// A text in big characters as a display shows it from its top left: each
// character of the text the font has, one after another; the user
// characters' glyphs are the fit's. Characters the font lacks are skipped.
DisplayText BigText(const BigFont& font, const FontFit& fit, std::string_view text);
// A bar at level as a display shows it from its top left.
DisplayText BarAt(const BarDesign& bar, BarKind kind, int level);

// NAME_CGRAM and NAME_LEVELS (level n's codes on line n).
std::vector<Table> BarTables(const BarDesign& bar, std::string_view label);

struct BigFontSource;

// What is wrong with a project's big font (its art, or its size); nothing
// when it reads. And the font it reads as.
std::optional<std::string> BigFontProblem(const BigFontSource& source);
BigFont BigFontOf(const BigFontSource& source);

}  // namespace lcd
