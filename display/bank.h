// The eight user characters of the display (its CGRAM) and their listing.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "codes/listing.h"
#include "glyph/glyph.h"

namespace lcd {

inline constexpr int kUserCharacters = 8;

// Slots 0 to 7, the display codes 0 to 7 (and 8 to 15); all white at first.
using CharacterBank = std::array<Glyph, kUserCharacters>;

inline constexpr std::string_view kCgramHeader =
    "таблица символов пользователя (коды для загрузки в CGRAM)";
inline constexpr std::string_view kCgramLabel = "TBL_CGRAM";

// The comment that names a slot's data line: "символ пользователя 3".
std::string SlotComment(int slot);

// A comment line, "TBL_CGRAM:" (or label) and the eight glyphs' data lines
// in slot order, each written as the TBL_CHAR data line and commented with
// its slot: the 64 bytes to load into the display's CGRAM.
// A bank of glyphs in the slots from 0 (the first eight of them), the rest
// blank: the user characters a picture or a table brings.
CharacterBank BankFrom(std::span<const Glyph> glyphs);

ListingText MakeCgramTable(const CharacterBank& bank, std::string_view label = kCgramLabel);

}  // namespace lcd
