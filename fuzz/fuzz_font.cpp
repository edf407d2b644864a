// Bitmap fonts of any bytes, read as the program reads a font file: no crash,
// a message for what is refused, and the characters a firmware's texts use
// drawn inside the cell, the same each time they are drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "display/bitmap_font.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Besides ASCII and Latin-1: two controls, Ł and Ж, the full block, the
// replacement character and the last code point.
constexpr char32_t kSome[] = {0x0, 0x1F, 0x141, 0x416, 0x2588, 0xFFFD, 0x10FFFF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = lcd::BitmapFont::Load(std::string(reinterpret_cast<const char*>(data), size));
  if (std::holds_alternative<lcd::Message>(loaded)) return 0;
  const auto& font = std::get<std::shared_ptr<const lcd::BitmapFont>>(loaded);
  const auto draw = [&](char32_t c) {
    const auto drawn = font->Draw(c);
    if (!drawn) return;
    Check(drawn->lost >= 0);
    const auto again = font->Draw(c);
    Check(again.has_value() && again->glyph == drawn->glyph && again->lost == drawn->lost);
  };
  for (char32_t c = 0x20; c < 0x100; ++c) draw(c);
  for (const char32_t c : kSome) draw(c);
  return 0;
}
