// Glyphs drawn as text: 8 lines of 5 cells, "#" for a dot that is on and "."
// for one that is off; the eight user characters as eight such glyphs.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codes/input_error.h"
#include "codes/table_import.h"
#include "display/bank.h"
#include "glyph/glyph.h"

namespace lcd {

// The glyph drawn in text, or a message naming the line that is wrong or
// missing. Trailing blanks on a line and one final line break are ignored.
std::variant<Glyph, InputError> ParseGlyphArt(std::string_view text);

// The eight user characters drawn in text: eight glyphs in slot order, each
// as above, separated by blank lines. The message names the glyph.
std::variant<CharacterBank, InputError> ParseBankArt(std::string_view text);

// The glyphs of a table read from a source file, in the table's order; and
// the bank they make: a screen's table puts each in its slot, another fills
// the slots from 0 (its first eight glyphs).
std::vector<Glyph> GlyphsOf(const ImportedTable& table);
CharacterBank BankOf(const ImportedTable& table);

// The glyphs of the only table of glyph rows in a source text (see
// GlyphTableReader), or why there is none.
std::variant<std::vector<Glyph>, ImportFailure> ImportGlyphs(std::string_view text);

// The glyph drawn so, each line ended by "\n"; the bank as its eight glyphs
// with a blank line between them.
std::string GlyphArt(const Glyph& glyph);
std::string BankArt(const CharacterBank& bank);

}  // namespace lcd
