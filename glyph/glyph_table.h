// A glyph as a "TBL_CHAR:" listing, the built-in glyphs and the entries of the
// character list they are chosen from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "codes/listing.h"
#include "glyph/glyph.h"

namespace lcd {

// Eight row values, row 0 first, bit 4 the leftmost column.
using GlyphRows = std::array<std::uint8_t, kGlyphRows>;

inline constexpr int kFirstBuiltinCode = 33;

namespace detail {
inline constexpr GlyphRows kFrame = {0x1F, 0x11, 0x15, 0x15, 0x15, 0x15, 0x11, 0x1F};
}  // namespace detail

// The glyphs of the character codes 33 to 53; codes without a drawing of
// their own show a frame with a bar down the middle.
inline constexpr std::array<GlyphRows, 21> BuiltinGlyphs = {{
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04, 0x00},  // !
    {0x00, 0x09, 0x09, 0x12, 0x00, 0x00, 0x00, 0x00},  // "
    {0x00, 0x0A, 0x1F, 0x0A, 0x0A, 0x1F, 0x0A, 0x00},  // #
    {0x04, 0x0E, 0x08, 0x0E, 0x02, 0x0E, 0x04, 0x00},  // $
    detail::kFrame,
    detail::kFrame,
    detail::kFrame,
    detail::kFrame,  // % & ' (
    detail::kFrame,
    detail::kFrame,
    detail::kFrame,
    detail::kFrame,  // ) * + ,
    detail::kFrame,
    detail::kFrame,
    detail::kFrame,                                    // - . /
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00},  // 0
    {0x02, 0x06, 0x02, 0x02, 0x02, 0x02, 0x02, 0x00},  // 1
    detail::kFrame,
    detail::kFrame,
    detail::kFrame,
    detail::kFrame,  // 2 3 4 5
}};

// The glyph of eight row values, and the row values of a glyph.
Glyph GlyphFromRows(const GlyphRows& rows);
GlyphRows RowsOf(const Glyph& glyph);

// The glyph's data line "   DB r0,r1,…,r7 ;comment", each row value in two
// digits, without a line break.
std::string GlyphDataLine(const Glyph& glyph, std::string_view comment);

inline constexpr std::string_view kGlyphHeader =
    "таблица символов (коды для прошивки знакогенератора)";
inline constexpr std::string_view kGlyphLabel = "TBL_CHAR";
inline constexpr std::string_view kGlyphComment = "символ пользователя";

// The three lines ";таблица символов …", "TBL_CHAR:" (or label) and
// "   DB r0,r1,…,r7 ;символ пользователя", each row value in two digits.
ListingText MakeGlyphTable(const Glyph& glyph, std::string_view label = kGlyphLabel);

// The glyph of BuiltinGlyphs[index]; an index outside 0–20 leaves glyph as it is.
Glyph LoadBuiltinGlyph(Glyph glyph, int index);

// The character list's entry for the Windows-1251 code n: the character, a
// space and "(n)", as UTF-8. A control character (127, 152) shows as "?".
std::string CharListItem(int n);

}  // namespace lcd
