// Display character codes of an LCD controller with a Cyrillic character ROM.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lcd {

// A character code as the display's ROM knows it.
using LcdCode = std::uint8_t;

// The code of a character the display cannot show; it is also what such a
// character contributes to a listing.
inline constexpr LcdCode NoLcdCode = 255;

namespace detail {

// Display codes of the Cyrillic block А–я (Windows-1251 192–255).
inline constexpr std::array<LcdCode, 64> kCyrillicCodes = {
    65,  160, 66,  161, 224, 69,  163, 164, 165, 166, 75,  167, 77,  72,  79,  168,  // А–П
    80,  67,  84,  169, 170, 88,  225, 171, 172, 226, 173, 174, 196, 175, 176, 177,  // Р–Я
    97,  178, 179, 180, 227, 101, 182, 183, 184, 185, 186, 187, 188, 189, 111, 190,  // а–п
    112, 99,  191, 121, 228, 120, 229, 192, 193, 230, 194, 195, 196, 197, 198, 199,  // р–я
};

constexpr std::array<LcdCode, 256> MakeCodeTable() {
  std::array<LcdCode, 256> table{};
  for (int ch = 0; ch < 256; ++ch) {
    LcdCode code = NoLcdCode;
    if ((ch >= 32 && ch <= 38) || (ch >= 40 && ch <= 91) || (ch >= 93 && ch <= 95) ||
        (ch >= 97 && ch <= 122)) {
      code = static_cast<LcdCode>(ch);
    } else if (ch == 96) {
      code = 39;  // the grave accent stands for the display's apostrophe
    } else if (ch == 168) {
      code = 162;  // Ё
    } else if (ch == 184) {
      code = 181;  // ё
    } else if (ch >= 192) {
      code = kCyrillicCodes[static_cast<std::size_t>(ch - 192)];
    }
    table[static_cast<std::size_t>(ch)] = code;
  }
  return table;
}

inline constexpr std::array<LcdCode, 256> kCodeTable = MakeCodeTable();

}  // namespace detail

// The display code of the Windows-1251 character ch, or NoLcdCode.
constexpr LcdCode CharToLcdCode(std::uint8_t ch) {
  return detail::kCodeTable[ch];
}

// The decimal digits of code, with one "0" in front when code is 99 or less:
// 5 gives "05", 32 gives "032", 255 gives "255".
std::string LcdCodeText(LcdCode code);

}  // namespace lcd
