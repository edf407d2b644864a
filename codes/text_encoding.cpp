#include "codes/text_encoding.h"

#include "codes/internal.h"
#include "codes/utf8_blocks.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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
    std::vector<CodeEntry> lcd_of(byte_of_.size(), kNoCode);
    for (std::size_t c = 0; c < byte_of_.size(); ++c) {
      if (byte_of_[c] < 0) continue;
      const LcdCode code = CharToLcdCode(static_cast<std::uint8_t>(byte_of_[c]));
      if (code != NoLcdCode) lcd_of[c] = code;  // the Cyrillic ROM has no code 255
    }
    display_codes_.emplace(std::move(lcd_of));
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
  const DisplayCodeTable& DisplayCodes() const { return *display_codes_; }

 private:
  static constexpr char32_t kNone = 0xFFFFFFFF;
  std::array<char32_t, 256> to_unicode_ = [] {
    std::array<char32_t, 256> a{};
    a.fill(kNone);
    return a;
  }();
  std::vector<std::int16_t> byte_of_;
  std::optional<DisplayCodeTable> display_codes_;
};

const CodePage1251& CodePage() {
  static const CodePage1251 page;
  return page;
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

// Display codes of the code points below U+0800 (one or two UTF-8 bytes)
// that need no normalisation whatever surrounds them, -1 for the others. Each
// such code point has a boundary before it and is in NFC on its own, so a
// text made of them only is in NFC.
class ShortCharacters {
 public:
  static constexpr UChar32 kLimit = 0x800;

  ShortCharacters(const icu::Normalizer2& nfc, const DisplayCodeTable& codes) {
    for (UChar32 c = 0; c < kLimit; ++c) {
      // In NFC on its own: with a boundary before it, its quick check
      // cannot say "maybe"; it says "no" where NFC changes it.
      const bool stable =
          nfc.hasBoundaryBefore(c) && u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) == UNORM_YES;
      table_[static_cast<std::size_t>(c)] =
          stable ? static_cast<std::int16_t>(codes.Entry(static_cast<char32_t>(c)))
                 : std::int16_t{-1};
    }
  }

  const std::int16_t* Table() const { return table_.data(); }

  // True when text is well-formed UTF-8 made of such code points only.
  bool AllStable(std::string_view text) const {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
      std::uint64_t word;
      if (i + 8 <= n && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080u) == 0)) {
        i += 8;  // eight ASCII characters
        continue;
      }
      const std::uint8_t lead = s[i];
      if (lead < 0x80) {
        i += 1;
        continue;
      }
      if (lead < 0xC2 || lead >= 0xE0 || i + 1 == n || (s[i + 1] & 0xC0) != 0x80) return false;
      if (table_[((lead & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu)] < 0) return false;
      i += 2;
    }
    return true;
  }

 private:
  std::array<std::int16_t, kLimit> table_{};
};

const ShortCharacters& Short() {
  static const ShortCharacters table(Nfc(), CodePage().DisplayCodes());
  return table;
}

// ICU measures strings in int32_t: longer texts are normalised in pieces.
constexpr std::size_t kNfcPiece = std::size_t{1} << 30;
constexpr std::size_t kNfcMaxPiece = static_cast<std::size_t>(INT32_MAX);

// The start of the character that holds byte i of well-formed text.
std::size_t CharacterStart(std::string_view text, std::size_t i) {
  while (i > 0 && (static_cast<std::uint8_t>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

bool BoundaryAt(const icu::Normalizer2& nfc, std::string_view text, std::size_t i) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  UChar32 c;
  U8_NEXT(s, i, text.size(), c);
  return c >= 0 && nfc.hasBoundaryBefore(c);
}

// Where the piece that starts at begin ends: at a normalisation boundary as
// near to begin + piece as can be, looked for backwards first, then forwards
// up to begin + max_piece; at a character's start when there is none.
std::size_t PieceEnd(const icu::Normalizer2& nfc, std::string_view text, std::size_t begin,
                     std::size_t piece, std::size_t max_piece) {
  if (text.size() - begin <= piece) return text.size();
  const std::size_t preferred = CharacterStart(text, begin + piece);
  for (std::size_t i = preferred; i > begin; i = CharacterStart(text, i - 1)) {
    if (BoundaryAt(nfc, text, i)) return i;
  }
  const std::size_t limit = std::min(text.size(), begin + max_piece);
  std::size_t i = preferred;
  while (i < limit) {
    i += (Utf8SequenceSize(static_cast<std::uint8_t>(text[i])));
    if (i >= text.size()) return text.size();
    if (i <= limit && BoundaryAt(nfc, text, i)) return i;
  }
  // No boundary within reach: cut where a character starts.
  return preferred > begin ? preferred : CharacterStart(text, limit);
}

std::string NormaliseInPieces(std::string_view utf8, std::size_t piece, std::size_t max_piece) {
  const icu::Normalizer2& nfc = Nfc();
  std::string out;
  out.reserve(utf8.size());
  icu::StringByteSink<std::string> sink(&out);
  for (std::size_t begin = 0; begin < utf8.size();) {
    std::size_t end = PieceEnd(nfc, utf8, begin, piece, max_piece);
    if (end <= begin) end = begin + Utf8SequenceSize(static_cast<std::uint8_t>(utf8[begin]));
    const icu::StringPiece text(utf8.data() + begin, static_cast<std::int32_t>(end - begin));
    UErrorCode status = U_ZERO_ERROR;
    if (nfc.isNormalizedUTF8(text, status) && U_SUCCESS(status)) {
      out.append(utf8.substr(begin, end - begin));
    } else {
      status = U_ZERO_ERROR;
      nfc.normalizeUTF8(0, text, sink, nullptr, status);
      if (U_FAILURE(status)) out.append(utf8.substr(begin, end - begin));
    }
    begin = end;
  }
  return out;
}

}  // namespace

std::optional<std::uint8_t> ToWindows1251(char32_t c) {
  return CodePage().ToByte(c);
}

std::optional<char32_t> FromWindows1251(std::uint8_t byte) {
  return CodePage().ToUnicode(byte);
}

LcdCode CodePointToLcdCode(char32_t c) {
  return CodePage().DisplayCodes()(c);
}

const DisplayCodeTable& DisplayCodes() {
  return CodePage().DisplayCodes();
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  char bytes[4];
  std::size_t size = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  for (std::size_t k = size - 1; k > 0; --k, c >>= 6)
    bytes[k] = static_cast<char>(0x80 | (c & 0x3F));
  bytes[0] = static_cast<char>((0xF00u >> size) | c);
  out.append(bytes, size);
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
  const std::size_t n = bytes.size();
  static constexpr detail::FirstBytes kTwoBytes[] = {{0x02, 0x1F}};  // 0xC2-0xDF
  std::size_t i = 0;                                                 // where a character begins
  std::size_t scalar_until = 0;
  while (i < n) {
    // A block at a time where it holds only ASCII and characters of two
    // bytes, each whole (or its first byte last): none of them is
    // ill-formed.
    if (i >= scalar_until && i + detail::kShortBlock <= n) {
      if (const auto block = detail::ReadShortBlock(s + i, kTwoBytes)) {
        i += block->take;
        continue;
      }
      scalar_until = i + detail::kShortBlock;  // a character at a time through this block
    }
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return start;
  }
  return std::nullopt;
}

std::string ToNfc(std::string_view utf8) {
  return std::string(NfcText(utf8).View());
}

NfcText::NfcText(std::string_view utf8) {
  if (Short().AllStable(utf8)) {
    view_ = utf8;
    return;
  }
  if (FindInvalidUtf8(utf8)) {
    storage_ = RepairUtf8(utf8);
    utf8 = storage_;
  }
  storage_ = NormaliseInPieces(utf8, kNfcPiece, kNfcMaxPiece);
  view_ = storage_;
}

namespace detail {

const std::int16_t* StableShortCodes() {
  return Short().Table();
}

std::string ToNfcInPieces(std::string_view utf8, std::size_t piece, std::size_t max_piece) {
  return NormaliseInPieces(utf8, piece, max_piece);
}

}  // namespace detail

std::size_t CharacterCount(std::string_view utf8) {
  const NfcText nfc(utf8);
  std::size_t count = 0;
  for (const char ch : nfc.View()) count += (static_cast<std::uint8_t>(ch) & 0xC0) != 0x80;
  return count;
}

}  // namespace lcd
