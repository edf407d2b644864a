// Bringing Unicode text into the display's terms: UTF-8 checks, NFC and the
// Windows-1251 code page on which the display codes are defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/lcd_codes.h"

namespace lcd {

// The Windows-1251 byte of the code point c, if the code page has one.
std::optional<std::uint8_t> ToWindows1251(char32_t c);

// The code point of a Windows-1251 byte; none for the byte the code page
// leaves unassigned.
std::optional<char32_t> FromWindows1251(std::uint8_t byte);

// The display code of one Unicode character: CharToLcdCode of its
// Windows-1251 byte, or NoLcdCode when it has none.
LcdCode CodePointToLcdCode(char32_t c);

// A character's display code, or kNoCode when it has none. A ROM may have
// a real code 255 (FF), so "none" is kept apart from it; the low byte of
// kNoCode is the 255 that a character without a code is written with.
using CodeEntry = std::uint16_t;
inline constexpr CodeEntry kNoCode = 0x1FF;
constexpr LcdCode WrittenCode(CodeEntry entry) {
  return static_cast<LcdCode>(entry & 0xFF);
}

// Unicode characters to display codes, as a table for loops over long texts.
class DisplayCodeTable {
 public:
  explicit DisplayCodeTable(std::vector<CodeEntry> entries) : entries_(std::move(entries)) {}
  CodeEntry Entry(char32_t c) const { return c < entries_.size() ? entries_[c] : kNoCode; }
  bool Has(char32_t c) const { return Entry(c) != kNoCode; }
  // The code c is written with: 255 when it has none.
  LcdCode operator()(char32_t c) const { return WrittenCode(Entry(c)); }
  const CodeEntry* Data() const { return entries_.data(); }
  std::size_t Size() const { return entries_.size(); }

 private:
  std::vector<CodeEntry> entries_;
};
const DisplayCodeTable& DisplayCodes();

// Appends the UTF-8 bytes of the code point c (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// How texts are read into display codes.
struct TextOptions {
  // The characters ⓪ ① … ⑦ (U+24EA, U+2460-U+2466) stand for the eight user
  // characters, codes 0 to 7 (or 8 to 15 from userCodeBase 8: the same
  // characters without a zero byte).
  bool userCharacters = false;
  LcdCode userCodeBase = 0;
  // The display codes of another ROM than the Cyrillic one the code table is
  // made for (or of a plan of user characters); null for the code table.
  const DisplayCodeTable* codes = nullptr;
};

// The user character (0-7) that c stands for, if it is one of ⓪ to ⑦.
constexpr int UserCharacterOf(char32_t c) {
  if (c == 0x24EA) return 0;
  if (c >= 0x2460 && c <= 0x2466) return static_cast<int>(c - 0x2460) + 1;
  return -1;
}

// The character that stands for user character slot (0-7).
constexpr char32_t UserCharacterSymbol(int slot) {
  return slot == 0 ? char32_t{0x24EA} : static_cast<char32_t>(0x2460 + slot - 1);
}

// The display code of c under options, or kNoCode.
inline CodeEntry DisplayCode(const DisplayCodeTable& table, char32_t c,
                             const TextOptions& options) {
  if (options.userCharacters) {
    if (const int slot = UserCharacterOf(c); slot >= 0) {
      return static_cast<CodeEntry>(options.userCodeBase + slot);
    }
  }
  return options.codes != nullptr ? options.codes->Entry(c) : table.Entry(c);
}

// Windows-1251 bytes as UTF-8; the unassigned byte becomes U+FFFD.
std::string Windows1251ToUtf8(std::string_view bytes);

// UTF-8 (well-formed) as Windows-1251; a character without a byte of its own
// becomes replacement.
std::string Utf8ToWindows1251(std::string_view utf8, char replacement = '?');

// The byte offset of the first ill-formed UTF-8 sequence, if there is one.
std::optional<std::size_t> FindInvalidUtf8(std::string_view bytes);

// The text in Unicode normalisation form C. Ill-formed UTF-8 sequences are
// replaced by U+FFFD first, so the result is always well-formed.
std::string ToNfc(std::string_view utf8);

// ToNfc without a copy when the text is in that form already; the text must
// outlive it then.
class NfcText {
 public:
  explicit NfcText(std::string_view utf8);
  NfcText(const NfcText&) = delete;
  NfcText& operator=(const NfcText&) = delete;
  std::string_view View() const { return view_; }

 private:
  std::string storage_;
  std::string_view view_;
};

// The number of characters (code points after NFC) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// Whether c would break a listing line if echoed in its comment, or change
// how the line reads in an editor: a control character (general category
// Cc), a line or paragraph separator, or a bidirectional control (the marks
// U+200E/U+200F, the embeddings and overrides U+202A-U+202E, the isolates
// U+2066-U+2069). None of them has a display code.
constexpr bool BreaksListing(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the UTF-8 sequence that the byte lead begins (1 for a byte
// that begins none).
constexpr std::size_t Utf8SequenceSize(std::uint8_t lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Calls f(code_point, bytes) for each character of well-formed UTF-8 text,
// where bytes are the character's own UTF-8 bytes. A sequence cut short by
// the end of the text gives U+FFFD.
template <class F>
void ForEachCodePoint(std::string_view utf8, F&& f) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    const unsigned lead = s[i];
    const std::size_t size = Utf8SequenceSize(s[i]);
    if (size > n - i) {
      f(U'\uFFFD', utf8.substr(start));
      return;
    }
    char32_t c = lead;
    if (size > 1) {
      c &= 0x7Fu >> size;
      for (std::size_t k = 1; k < size; ++k) c = (c << 6) | (s[i + k] & 0x3Fu);
    }
    i += size;
    f(c, utf8.substr(start, size));
  }
}

}  // namespace lcd
