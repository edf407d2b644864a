// What the command-line tool reads: text arguments and standard input in
// either encoding, and glyph art.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "cli/cli.h"
#include "codes/text_encoding.h"
#include "display/art.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Art(const lcd::Glyph& glyph) {
  std::string art;
  for (int r = 0; r < lcd::kGlyphRows; ++r) {
    for (int c = 0; c < lcd::kGlyphColumns; ++c) {
      art += glyph.At(r, c) == lcd::CellColour::Black ? '#' : '.';
    }
    art += '\n';
  }
  return art;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using lcd::cli::Encoding;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const auto utf8 = lcd::cli::DecodeInput(input, Encoding::Utf8);
  // Decoded in place, the same text, or the bytes as they were.
  std::string in_place(input);
  const auto error = lcd::cli::DecodeInPlace(in_place, Encoding::Utf8);
  Check(error.has_value() == std::holds_alternative<lcd::cli::InputError>(utf8));
  Check(in_place == input);
  if (const auto* text = std::get_if<std::string>(&utf8)) {
    Check(*text == input);
  } else {
    Check(lcd::FindInvalidUtf8(input).has_value());
  }
  const auto cp1251 = lcd::cli::DecodeInput(input, Encoding::Windows1251);
  const std::string& converted = std::get<std::string>(cp1251);
  Check(!lcd::FindInvalidUtf8(converted));
  Check(lcd::Utf8ToWindows1251(converted) == input);  // every byte has a character

  const auto art = lcd::ParseGlyphArt(input);
  if (const auto* glyph = std::get_if<lcd::Glyph>(&art)) {
    const auto again = lcd::ParseGlyphArt(Art(*glyph));
    Check(std::get<lcd::Glyph>(again) == *glyph);
  }
  return 0;
}
