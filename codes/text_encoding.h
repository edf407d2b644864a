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

// CodePointToLcdCode as a table, for loops over long texts.
class DisplayCodeTable {
 public:
  explicit DisplayCodeTable(std::vector<LcdCode> codes) : codes_(std::move(codes)) {}
  LcdCode operator()(char32_t c) const { return c < codes_.size() ? codes_[c] : NoLcdCode; }
  const LcdCode* Data() const { return codes_.data(); }
  std::size_t Size() const { return codes_.size(); }

 private:
  std::vector<LcdCode> codes_;
};
const DisplayCodeTable& DisplayCodes();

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

// For the code points below U+0800 (one or two UTF-8 bytes) that need no
// normalisation whatever surrounds them, their display code; -1 for the
// others. A well-formed text of such code points only is in NFC.
const std::int16_t* StableShortCodes();

// Whether text is well-formed UTF-8 of such code points only.
bool IsStableShortText(std::string_view text);

// The number of characters (code points after NFC) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// Whether c would break a listing line if echoed in its comment: a control
// character (general category Cc) or a line or paragraph separator. None of
// them has a display code.
constexpr bool BreaksListing(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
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
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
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
