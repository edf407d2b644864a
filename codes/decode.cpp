#include "codes/decode.h"

#include <array>
#include <vector>

#include "codes/text_encoding.h"

namespace lcd {
namespace {

constexpr unsigned kUserSlots = 8;

// For each display code, the UTF-8 text of the character that maps to it, or
// empty for a code no character maps to.
const std::array<std::string, 256>& CharacterOfCode() {
  static const std::array<std::string, 256> table = [] {
    std::array<int, 256> byte_of{};
    byte_of.fill(-1);
    for (int b = 0; b < 256; ++b) {
      const LcdCode code = CharToLcdCode(static_cast<std::uint8_t>(b));
      if (code == NoLcdCode) continue;
      int& chosen = byte_of[code];
      // An ASCII character stays; among Cyrillic ones the later wins (ь over Ь).
      if (chosen < 0 || chosen >= 0x80) chosen = b;
    }
    std::array<std::string, 256> text;
    for (std::size_t code = 0; code < 256; ++code) {
      if (byte_of[code] < 0) continue;
      const char byte = static_cast<char>(byte_of[code]);
      text[code] = Windows1251ToUtf8(std::string_view(&byte, 1));
    }
    return text;
  }();
  return table;
}

// The same for another code table (another ROM's, or one with planned user
// characters): the lowest code point with each code.
std::array<std::string, 256> CharactersOfTable(const DisplayCodeTable& table) {
  std::array<std::string, 256> text;
  for (std::size_t c = 0; c < table.Size(); ++c) {
    const CodeEntry code = table.Data()[c];
    if (code != kNoCode && text[code].empty() && !BreaksListing(static_cast<char32_t>(c))) {
      AppendUtf8(text[code], static_cast<char32_t>(c));
    }
  }
  return text;
}

constexpr bool IsSeparator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::optional<LcdCode> ParseCode(std::string_view token) {
  if (token.empty() || token.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t significant = token.find_first_not_of('0');
  if (significant == std::string_view::npos) return 0;
  token.remove_prefix(significant);
  if (token.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (const char c : token) value = value * 10 + static_cast<unsigned>(c - '0');
  if (value > 255) return std::nullopt;
  return static_cast<LcdCode>(value);
}

// Whether two codes show one glyph: a user character's two codes, 00-07
// and 08-0F, do.
constexpr bool ShowTheSame(unsigned a, unsigned b) {
  return a == b || (a < 2 * kUserSlots && b < 2 * kUserSlots && a % kUserSlots == b % kUserSlots);
}

bool IsDb(std::string_view token) {
  return token.size() == 2 && (token[0] == 'D' || token[0] == 'd') &&
         (token[1] == 'B' || token[1] == 'b');
}

}  // namespace

DecodedText CodesToText(std::string_view codes, std::optional<std::size_t> expected,
                        std::string_view keep, const TextOptions& options) {
  codes = codes.substr(0, codes.find(';'));
  std::array<std::string, 256> other_table;
  if (options.codes != nullptr) other_table = CharactersOfTable(*options.codes);
  const auto& character_of = options.codes != nullptr ? other_table : CharacterOfCode();
  const NfcText kept(keep);
  std::vector<std::string_view> kept_characters;
  ForEachCodePoint(kept.View(),
                   [&](char32_t, std::string_view bytes) { kept_characters.push_back(bytes); });
  const DisplayCodeTable& table = DisplayCodes();
  const auto kept_with_code = [&](std::size_t position, LcdCode code) -> std::string_view {
    if (position >= kept_characters.size()) return {};
    const std::string_view bytes = kept_characters[position];
    char32_t c = 0;
    ForEachCodePoint(bytes, [&](char32_t point, std::string_view) { c = point; });
    return ShowTheSame(DisplayCode(table, c, options), code) ? bytes : std::string_view();
  };
  DecodedText result;
  bool first_token = true;
  for (std::size_t i = 0; i < codes.size();) {
    if (IsSeparator(codes[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < codes.size() && !IsSeparator(codes[end])) ++end;
    const std::string_view token = codes.substr(i, end - i);
    i = end;
    if (first_token && IsDb(token)) {
      first_token = false;
      continue;
    }
    first_token = false;
    ++result.count;
    const std::optional<LcdCode> code = ParseCode(token);
    // A user character shows at both its codes, whichever the texts use.
    const bool user_code = code && *code < 2 * kUserSlots;
    const int slot = user_code ? static_cast<int>(*code % kUserSlots) : -1;
    const bool user = options.userCharacters && user_code;
    std::string_view letter;
    if (code) letter = character_of[*code];
    if (letter.empty() && user_code) letter = character_of[*code ^ kUserSlots];
    if (!letter.empty()) {
      // A letter, a planned one in a user character's code among them.
      const std::string_view same = kept_with_code(result.count - 1, *code);
      result.text += same.empty() ? letter : same;
    } else if (user) {
      const std::string_view same = kept_with_code(result.count - 1, *code);
      if (same.empty()) {
        AppendUtf8(result.text, UserCharacterSymbol(slot));
      } else {
        result.text += same;
      }
    } else {
      result.text += '?';
      if (!result.firstInvalid) result.firstInvalid = result.count;
    }
  }
  if (result.firstInvalid) {
    result.status = FieldStatus::Unmapped;
  } else if (expected && result.count != *expected) {
    result.status = FieldStatus::WrongLength;
  }
  return result;
}

}  // namespace lcd
