// Reading big-font files and fitting them: no crash on any input; a font
// read, written as text, reads back the same; its fit takes at most the
// user characters given, each cell drawn with the nearest glyph, and its
// wrong dots are those its codes draw.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/messages.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/bigfont.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int slots = data[0] % 9;  // 0 to 8
  const lcd::RomGlyphs& rom =
      lcd::FindRomProfile(data[0] & 0x80 ? "european-a02" : "cyrillic")->Glyphs();
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto parsed = lcd::ParseBigFont(text, "F");
  if (auto* error = std::get_if<lcd::BigFontError>(&parsed)) {
    Check(!lcd::cli::Words(lcd::MessageOf(*error)).empty());
    return 0;
  }
  const lcd::BigFont& font = std::get<lcd::BigFont>(parsed);
  auto again = lcd::ParseBigFont(lcd::BigFontText(font), "F");
  Check(std::holds_alternative<lcd::BigFont>(again) && std::get<lcd::BigFont>(again) == font);
  const lcd::FontFit fit = lcd::FitBigFont(font, rom, slots);
  Check(fit.glyphs.size() <= static_cast<std::size_t>(slots));
  Check(fit.codes.size() == font.chars.size() && fit.wrong.size() == font.chars.size());
  for (std::size_t c = 0; c < font.chars.size(); ++c) {
    const std::vector<lcd::Glyph>& cells = font.chars[c].cells;
    Check(fit.codes[c].size() == cells.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const lcd::LcdCode code = fit.codes[c][i];
      Check(code < fit.glyphs.size() || code >= 0x10);
      const lcd::Glyph shown =
          code < fit.glyphs.size() ? fit.glyphs[code] : lcd::GlyphFromRows(rom.Rows(code));
      const std::size_t drawn = lcd::WrongDots(cells[i], shown);
      for (const lcd::Glyph& glyph : fit.glyphs) Check(drawn <= lcd::WrongDots(cells[i], glyph));
      wrong += drawn;
    }
    Check(wrong == fit.wrong[c]);
  }
  return 0;
}
