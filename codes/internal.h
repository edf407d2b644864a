// Internals of the code tables that the library's own tests reach: the fast
// way through long array texts and the piecing of texts for NFC. Not part of
// the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codes/format.h"
#include "codes/listing.h"

namespace lcd::detail {

// For the code points below U+0800 (one or two UTF-8 bytes) that need no
// normalisation whatever surrounds them, their display code (kNoCode for
// one without a code); -1 for the others. A well-formed text of such code points only is in NFC.
const std::int16_t* StableShortCodes();

// WriteArrayTable, with the fast way through long texts on or off. The
// fast way takes well-formed UTF-8 of the code points above that do not
// break a listing line (with a display code or without), a chunk at a time,
// whatever the format and the ROM. At a chunk that holds anything else it
// hands over to the plain way (NFC, then a character at a time) from the
// start of the group in progress up to the next character it takes again,
// and goes on from there. fast_bytes, when given, receives the bytes of the
// text the fast way took.
ArrayResult WriteArray(std::string_view text, const OutputFormat& format, const WriteOptions& write,
                       const TextOptions& options, const ListingSink& sink, std::string_view label,
                       bool fast_way, std::size_t* fast_bytes = nullptr);

// ToNfc of well-formed UTF-8, normalised in pieces of about piece bytes and
// at most max_piece bytes, each cut before a character that never combines
// with what precedes it. Where no such character lies within max_piece bytes
// the piece is cut at a character's start nonetheless, so no character is
// ever cut in two.
std::string ToNfcInPieces(std::string_view utf8, std::size_t piece, std::size_t max_piece);

}  // namespace lcd::detail
