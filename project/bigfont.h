// Big characters: pictures larger than one cell, drawn from the ROM's own
// glyphs and at most a few shared user characters; their glyphs chosen, and
// their tables. (A project's big fonts and bars are placed in the user
// characters by project/parts.h.)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codes/format.h"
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

// The widest big character, in cells: a line of the widest display; and
// the tallest font, the rows of the tallest.
inline constexpr std::size_t kBigCharMaxWidth = kDisplayLineLength;
inline constexpr std::size_t kBigFontMaxHeight = 4;

// What is wrong with a font's text, at its line: a kind and its values.
struct BigFontError {
  enum class Kind {
    NoCharacter,         // no line "= X" at all
    ArtBeforeCharacter,  // a line that is no comment before the first "= X"
    NotOneCharacter,     // "= X" where X is number characters (0 for "=" alone)
    SecondCharacter,     // a second "= X" for character: the first's line is number
    RowCount,            // number rows of art: none, or not a multiple of 8
    ColumnCount,         // number columns: none, or not a multiple of 5
    RowWidth,            // a row of number columns where the first has expected
    NotADot,             // column number of the row is neither '#' nor '.'
    TooWide,             // number cells wide, expected the most
    TooHigh,             // number cells high, expected the most
    OtherHeight,         // number cells high, expected the font's height
  };
  Kind kind = Kind::NoCharacter;
  std::size_t line = 0;   // the line: a row's own, else its character's "= X"
  std::string character;  // the character's X, where there is one
  std::size_t number = 0;
  std::size_t expected = 0;

  friend bool operator==(const BigFontError&, const BigFontError&) = default;
};

// Reads a font: a line "= X" before each character's art (X one character,
// each once), rows of "#" and "." 5 · W wide and 8 · H high, at most
// kBigCharMaxWidth cells wide and kBigFontMaxHeight high; blank lines
// apart, and "#" lines before the first character are comments. Every
// character has the same height.
std::variant<BigFont, BigFontError> ParseBigFont(std::string_view text, std::string name);
// What the error says, for the front ends to word.
Message MessageOf(const BigFontError& error);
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
// most slots, each takes a slot, in the order the cells first appear; when
// more, slots glyphs are chosen to make the dots drawn wrong as few as a
// local search finds (its time grows with the font's cells), and each cell
// takes the glyph (a user character's, else the ROM's) nearest to it. User
// character s has the code base + s.
FontFit FitBigFont(const BigFont& font, const RomGlyphs& rom, int slots, LcdCode base = 0);

// The fit's tables: NAME_CGRAM (its user characters, slot 0 first) and
// NAME_CHARS (each character's codes, row by row, its line commented with
// the character), and NAME_WIDTHS (each character's width in cells) when
// the widths differ.
std::vector<Table> BigFontTables(const BigFont& font, const FontFit& fit, std::string_view label);

// A text in big characters as a display shows it from its top left: each
// character of the text the font has, one after another; the user
// characters' glyphs are the fit's. Characters the font lacks are skipped.
DisplayText BigText(const BigFont& font, const FontFit& fit, std::string_view text);

struct BigFontSource;

// What is wrong with a project's big font (its art, or its size); nothing
// when it reads. And the font it reads as.
std::optional<Message> BigFontProblem(const BigFontSource& source);
BigFont BigFontOf(const BigFontSource& source);

}  // namespace lcd
