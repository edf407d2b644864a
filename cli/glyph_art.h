// Glyphs drawn as text: 8 lines of 5 cells, "#" for a dot that is on and "."
// for one that is off.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "cli/cli.h"
#include "display/bank.h"
#include "glyph/glyph.h"

namespace lcd::cli {

// The glyph drawn in text, or a message naming the line that is wrong or
// missing. Trailing blanks on a line and one final line break are ignored.
std::variant<Glyph, InputError> ParseGlyphArt(std::string_view text);

// The eight user characters drawn in text: eight glyphs in slot order, each
// as above, separated by blank lines. The message names the glyph.
std::variant<CharacterBank, InputError> ParseBankArt(std::string_view text);

}  // namespace lcd::cli
