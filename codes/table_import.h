// The byte values of a table in a source file, as this program writes them
// in any of its formats and as people write them by hand: DB, .db, .byte,
// DT lines and C arrays; decimal, 0x1F, $1F, 1Fh, H'1F', 0b11111, B11111,
// B'11111', D'31'. Comments, labels, keywords and array sizes are not values.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "codes/input_error.h"

namespace lcd {

struct TableValue {
  unsigned value;
  int line;  // 1-based
};

// The values in order across the lines; an error names the line of a
// number that is too large to be a byte or not a number at all (0x, 12G).
std::variant<std::vector<TableValue>, InputError> ParseTableValues(std::string_view text);

}  // namespace lcd
