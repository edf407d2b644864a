// Turning a list of display codes back into text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "codes/listing.h"
#include "codes/text_encoding.h"

namespace lcd {

struct DecodedText {
  std::string text;  // UTF-8, one character per code, "?" for a code without one
  FieldStatus status = FieldStatus::Normal;
  std::size_t count = 0;                    // codes read
  std::optional<std::size_t> firstInvalid;  // 1-based position of the first bad code
};

// Reads decimal codes separated by commas and/or blanks, as in
// "32,66,66,69," or a pasted data line "   DB 032,066   ;ВВ": a leading "DB"
// and everything from the first ";" on are skipped, empty tokens ignored.
// Each code becomes the character that maps to it (the ASCII one where a
// Cyrillic letter shares its glyph, and ь for 196). A token that is no code
// 0–255, or a code no character maps to, gives "?" and the status Unmapped;
// otherwise, when a count is expected (the two-line page's eight), another
// count gives WrongLength.
//
// keep is the text the codes stand for so far: where its character at the
// same position shows the decoded code's glyph, that character stays (so
// codes made from " ТЕКСТ !" come back as " ТЕКСТ !", not as Latin
// look-alikes).
//
// With options.codes each code becomes the lowest code point that table
// gives it (a planned letter in a user character's code too); with
// options.userCharacters a user character's code that no letter has
// becomes ⓪ to ⑦. A user character shows at two codes, 00-07 and 08-0F:
// both read as its slot, whichever the user codes are.
DecodedText CodesToText(std::string_view codes, std::optional<std::size_t> expected,
                        std::string_view keep = {}, const TextOptions& options = {});

}  // namespace lcd
