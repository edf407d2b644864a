#include "codes/text_encoding.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

namespace lcd {
namespace {

// Both directions of Windows-1251, read once from ICU's converter.
class CodePage1251 {
 public:
  CodePage1251() {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no windows-1251 converter");
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const char* source = &byte;
      UChar out[4];
      UChar* target = out;
      status = U_ZERO_ERROR;
      ucnv_reset(cnv);
      ucnv_toUnicode(cnv, &target, out + 4, &source, &byte + 1, nullptr, true, &status);
      if (U_FAILURE(status) || target != out + 1 || U16_IS_SURROGATE(out[0])) continue;
      to_unicode_[static_cast<std::size_t>(b)] = out[0];
    }
    ucnv_close(cnv);

    char32_t highest = 0;
    for (char32_t c : to_unicode_) highest = std::max(highest, c == kNone ? char32_t{0} : c);
    byte_of_.assign(highest + 1, -1);
    for (int b = 0; b < 256; ++b) {
      const char32_t c = to_unicode_[static_cast<std::size_t>(b)];
      if (c != kNone) byte_of_[c] = static_cast<std::int16_t>(b);
    }
    lcd_of_.assign(byte_of_.size(), NoLcdCode);
    for (std::size_t c = 0; c < byte_of_.size(); ++c) {
      if (byte_of_[c] >= 0) lcd_of_[c] = CharToLcdCode(static_cast<std::uint8_t>(byte_of_[c]));
    }
  }

  std::optional<std::uint8_t> ToByte(char32_t c) const {
    if (c >= byte_of_.size() || byte_of_[c] < 0) return std::nullopt;
    return static_cast<std::uint8_t>(byte_of_[c]);
  }
  std::optional<char32_t> ToUnicode(std::uint8_t b) const {
    const char32_t c = to_unicode_[b];
    if (c == kNone) return std::nullopt;
    return c;
  }
  LcdCode LcdCodeOf(char32_t c) const { return c < lcd_of_.size() ? lcd_of_[c] : NoLcdCode; }

 private:
  static constexpr char32_t kNone = 0xFFFFFFFF;
  std::array<char32_t, 256> to_unicode_ = [] {
    std::array<char32_t, 256> a{};
    a.fill(kNone);
    return a;
  }();
  std::vector<std::int16_t> byte_of_;
  std::vector<LcdCode> lcd_of_;
};

const CodePage1251& CodePage() {
  static const CodePage1251 page;
  return page;
}

void AppendUtf8(std::string& out, char32_t c) {
  char buf[U8_MAX_LENGTH];
  std::size_t len = 0;
  UBool error = false;
  U8_APPEND(buf, len, sizeof buf, static_cast<UChar32>(c), error);
  if (!error) out.append(buf, len);
}

// Copies text, replacing each ill-formed sequence by U+FFFD.
std::string RepairUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, bytes.size(), c);
    if (c < 0) {
      AppendUtf8(out, 0xFFFD);
    } else {
      out.append(bytes.data() + start, i - start);
    }
  }
  return out;
}

const icu::Normalizer2& Nfc() {
  static const icu::Normalizer2* nfc = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFC data");
    return n;
  }();
  return *nfc;
}

// ICU measures strings in int32_t; longer texts are normalised in pieces cut
// before a character that never combines with what precedes it.
constexpr std::size_t kNfcPiece = std::size_t{1} << 30;

std::size_t PieceEnd(const icu::Normalizer2& nfc, std::string_view text, std::size_t begin) {
  if (text.size() - begin <= kNfcPiece) return text.size();
  std::size_t end = begin + kNfcPiece;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  while (end > begin) {
    std::size_t i = end;
    U8_SET_CP_START(s, begin, i);
    UChar32 c;
    std::size_t j = i;
    U8_NEXT(s, j, text.size(), c);
    if (i > begin && nfc.hasBoundaryBefore(c)) return i;
    end = i - 1;
  }
  return begin + kNfcPiece;  // no boundary at all: cut anywhere rather than fail
}

}  // namespace

std::optional<std::uint8_t> ToWindows1251(char32_t c) {
  return CodePage().ToByte(c);
}

std::optional<char32_t> FromWindows1251(std::uint8_t byte) {
  return CodePage().ToUnicode(byte);
}

LcdCode CodePointToLcdCode(char32_t c) {
  return CodePage().LcdCodeOf(c);
}

std::string Windows1251ToUtf8(std::string_view bytes) {
  const CodePage1251& page = CodePage();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      AppendUtf8(out, page.ToUnicode(b).value_or(0xFFFD));
    }
  }
  return out;
}

std::string Utf8ToWindows1251(std::string_view utf8, char replacement) {
  const CodePage1251& page = CodePage();
  std::string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t c, std::string_view) {
    const auto b = page.ToByte(c);
    out.push_back(b ? static_cast<char>(*b) : replacement);
  });
  return out;
}

std::optional<std::size_t> FindInvalidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, bytes.size(), c);
    if (c < 0) return start;
  }
  return std::nullopt;
}

std::string ToNfc(std::string_view utf8) {
  std::string repaired;
  if (FindInvalidUtf8(utf8)) {
    repaired = RepairUtf8(utf8);
    utf8 = repaired;
  }
  const icu::Normalizer2& nfc = Nfc();
  std::string out;
  out.reserve(utf8.size());
  icu::StringByteSink<std::string> sink(&out);
  for (std::size_t begin = 0; begin < utf8.size();) {
    const std::size_t end = PieceEnd(nfc, utf8, begin);
    const icu::StringPiece piece(utf8.data() + begin, static_cast<std::int32_t>(end - begin));
    UErrorCode status = U_ZERO_ERROR;
    if (nfc.isNormalizedUTF8(piece, status) && U_SUCCESS(status)) {
      out.append(piece.data(), static_cast<std::size_t>(piece.size()));
    } else {
      status = U_ZERO_ERROR;
      nfc.normalizeUTF8(0, piece, sink, nullptr, status);
      if (U_FAILURE(status)) out.append(piece.data(), static_cast<std::size_t>(piece.size()));
    }
    begin = end;
  }
  return out;
}

std::size_t CharacterCount(std::string_view utf8) {
  const std::string nfc = ToNfc(utf8);
  std::size_t count = 0;
  for (const char ch : nfc) count += (static_cast<std::uint8_t>(ch) & 0xC0) != 0x80;
  return count;
}

}  // namespace lcd
