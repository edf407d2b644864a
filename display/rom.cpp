/*
 * Reads ROM glyph data from text into a table indexed by display code and answers lookups from it.
 * Parse stops at the first bad line and returns a message instead of a table; CyrillicRom turns
 * that message into an exception, since its data is built in. CharacterListGlyph then chooses
 * between the built-in glyphs and that ROM.
 */
#include "display/rom.h"

#include <charconv>
#include <stdexcept>

namespace lcd {
namespace {

bool ParseHexByte(std::string_view text, std::uint8_t& value) {
  if (text.size() != 2) return false;
  // from_chars stops at the first character that is no hexadecimal digit, so "4G" yields 4 without
  // an error; only the end check refuses it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + 2, value, 16);
  return error == std::errc() && end == text.data() + 2;
}

}  // namespace

std::variant<RomGlyphs, std::string> RomGlyphs::Parse(std::string_view text) {
  RomGlyphs rom;
  std::size_t number = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::uint8_t fields[1 + kGlyphRows];
    std::size_t count = 0;
    bool ok = true;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t space = std::min(line.find(' ', at), line.size());
      // The count is tested first, so a tenth field is refused before it could be written past the
      // array. Two spaces in a row give an empty field, which fails too; one space at the line's
      // end is accepted.
      if (count == std::size(fields) || !ParseHexByte(line.substr(at, space - at), fields[count])) {
        ok = false;
        break;
      }
      ++count;
      at = space + 1;
    }
    if (!ok || count != std::size(fields)) {
      return "line " + std::to_string(number) + ": a code and eight row values expected";
    }
    const LcdCode code = fields[0];
    if (rom.present_[code]) return "line " + std::to_string(number) + ": code given twice";
    for (std::size_t row = 0; row < kGlyphRows; ++row) {
      if (fields[1 + row] > 0x1F) return "line " + std::to_string(number) + ": row wider than 5";
      rom.rows_[code][row] = fields[1 + row];
    }
    rom.present_[code] = true;
  }
  return rom;
}

const RomGlyphs& CyrillicRom() {
  static const RomGlyphs rom = [] {
    auto parsed = RomGlyphs::Parse(CyrillicRomData());
    if (auto* error = std::get_if<std::string>(&parsed)) {
      throw std::logic_error("the built-in Cyrillic ROM data: " + *error);
    }
    return std::get<RomGlyphs>(std::move(parsed));
  }();
  return rom;
}

std::optional<Glyph> CharacterListGlyph(int index) {
  constexpr int kEntries = 256 - kFirstBuiltinCode;
  if (index < 0 || index >= kEntries) return std::nullopt;
  if (index < static_cast<int>(BuiltinGlyphs.size())) return LoadBuiltinGlyph(Glyph{}, index);
  const LcdCode code = CharToLcdCode(static_cast<std::uint8_t>(kFirstBuiltinCode + index));
  // A mapped code still needs a drawn glyph, or the entry gives nothing.
  if (code == NoLcdCode || !CyrillicRom().Has(code)) return std::nullopt;
  return GlyphFromRows(CyrillicRom().Rows(code));
}

}  // namespace lcd
