/*
 * Writes a code as decimal text, zero-padded up to 99.
 */
#include "codes/lcd_codes.h"

namespace lcd {

std::string LcdCodeText(LcdCode code) {
  std::string text = std::to_string(code);
  if (code <= 99) text.insert(text.begin(), '0');
  return text;
}

}  // namespace lcd
