#include "codes/listing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codes/text_encoding.h"

namespace lcd {
namespace {

// A code as text followed by ",", ready to append.
struct CodeWithComma {
  std::array<char, 4> chars{};
  std::size_t size = 0;
};

using CodeWriter = std::array<CodeWithComma, 256>;

CodeWriter MakeWriter(bool three_digits) {
  CodeWriter writer;
  for (int code = 0; code < 256; ++code) {
    const std::string text =
        (three_digits ? LcdCodeText(static_cast<LcdCode>(code)) : std::to_string(code)) + ",";
    auto& entry = writer[static_cast<std::size_t>(code)];
    text.copy(entry.chars.data(), text.size());
    entry.size = text.size();
  }
  return writer;
}

const CodeWriter& ThreeDigitWriter() {
  static const CodeWriter writer = MakeWriter(true);
  return writer;
}

const CodeWriter& PlainWriter() {
  static const CodeWriter writer = MakeWriter(false);
  return writer;
}

void AppendCode(std::string& out, const CodeWriter& writer, LcdCode code) {
  const CodeWithComma& entry = writer[code];
  out.append(entry.chars.data(), entry.size);
}

constexpr std::string_view kDataLineStart = "   DB ";
constexpr std::string_view kCommentStart = "   ;";
constexpr std::string_view kFiller = "032,";

// Appends text to a comment, with every character that would break the line
// written as "?".
void AppendEcho(std::string& out, std::string_view nfc, bool has_breaking) {
  if (!has_breaking) {
    out.append(nfc);
    return;
  }
  ForEachCodePoint(nfc, [&](char32_t c, std::string_view bytes) {
    if (BreaksListing(c)) {
      out.push_back('?');
    } else {
      out.append(bytes);
    }
  });
}

FieldStatus StatusOf(bool unmapped, bool length_ok) {
  if (unmapped) return FieldStatus::Unmapped;
  return length_ok ? FieldStatus::Normal : FieldStatus::WrongLength;
}

std::string PlainCodeList(const std::vector<LcdCode>& codes) {
  std::string out;
  for (const LcdCode code : codes) AppendCode(out, PlainWriter(), code);
  return out;
}

// Appends the data line "   DB c1,c2,...   ;text" of an NFC text; returns
// the codes written.
std::vector<LcdCode> AppendDataLine(ListingText& listing, std::string_view nfc,
                                    const CodeWriter& writer) {
  const DisplayCodeTable& table = DisplayCodes();
  std::vector<LcdCode> codes;
  bool has_breaking = false;
  std::string& out = listing.Buffer();
  out.append(kDataLineStart);
  ForEachCodePoint(nfc, [&](char32_t c, std::string_view) {
    const LcdCode code = table(c);
    codes.push_back(code);
    has_breaking |= BreaksListing(c);
    AppendCode(out, writer, code);
  });
  out.pop_back();  // the final comma, or the blank after DB for an empty text
  out.append(kCommentStart);
  AppendEcho(out, nfc, has_breaking);
  listing.EndLine();
  return codes;
}

TableListing MakeStringTable(std::string_view header, std::string_view label, std::size_t expected,
                             const CodeWriter& writer, bool code_lists, std::string_view first,
                             std::string_view second) {
  TableListing result;
  result.lines.Add(header);
  result.lines.Add(label);
  for (const std::string_view text : {first, second}) {
    const NfcText nfc(text);
    const std::vector<LcdCode> codes = AppendDataLine(result.lines, nfc.View(), writer);
    const bool unmapped = std::find(codes.begin(), codes.end(), NoLcdCode) != codes.end();
    result.statuses.push_back(StatusOf(unmapped, codes.size() == expected));
    if (code_lists) result.codeLists.push_back(PlainCodeList(codes));
  }
  return result;
}

}  // namespace

void ListingText::Add(std::string_view line) {
  text_.append(line);
  EndLine();
}

std::vector<std::string_view> ListingText::Lines() const {
  std::vector<std::string_view> lines;
  lines.reserve(line_count_);
  const std::string_view text = text_;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

std::string CodeListText(std::string_view text) {
  return PlainCodeList(TextCodes(text));
}

std::vector<LcdCode> TextCodes(std::string_view text) {
  std::vector<LcdCode> codes;
  const NfcText nfc(text);
  const DisplayCodeTable& table = DisplayCodes();
  ForEachCodePoint(nfc.View(), [&](char32_t c, std::string_view) { codes.push_back(table(c)); });
  return codes;
}

TableListing MakeTwoLineTable(std::string_view first, std::string_view second) {
  return MakeStringTable(";Таблица для LCD-индикатора", "TBL_STR2:", 8, ThreeDigitWriter(), true,
                         first, second);
}

TableListing MakeRunningLineTable(std::string_view first, std::string_view second) {
  return MakeStringTable(";Таблица бегущей строки для LCD-индикатора", "TBL_RUNSTR:", 40,
                         PlainWriter(), false, first, second);
}

namespace {

inline char* Put(char* p, std::string_view piece) {
  std::memcpy(p, piece.data(), piece.size());
  return p + piece.size();
}

// The three-digit text "ddd," of a character's display code as four bytes,
// looked up by the character's first two UTF-8 bytes (first byte low): for
// ASCII the second byte does not matter, two-byte characters that would need
// normalisation are written "255,", and the rest are never looked up.
const std::vector<std::uint32_t>& CodeTextsByBytes() {
  static const auto table = [] {
    std::vector<std::uint32_t> texts(0x10000);
    const std::int16_t* stable = StableShortCodes();
    for (std::size_t bytes = 0; bytes < texts.size(); ++bytes) {
      const std::size_t first = bytes & 0xFF, second = bytes >> 8;
      const std::size_t c = first < 0x80 ? first : ((first & 0x1F) << 6) | (second & 0x3F);
      const LcdCode code = stable[c] < 0 ? NoLcdCode : static_cast<LcdCode>(stable[c]);
      std::memcpy(&texts[bytes], ThreeDigitWriter()[code].chars.data(), 4);
    }
    return texts;
  }();
  return table;
}

// The data lines of the 256-byte array, eight codes a line, written into a
// buffer with room for the worst case.
class ArrayWriter {
 public:
  static constexpr std::size_t kGroup = 8;

  static std::size_t BufferSize(std::size_t text_bytes) {
    constexpr std::size_t kLineBytes =
        kDataLineStart.size() + kGroup * 4 - 1 + kCommentStart.size() + 1;
    return (text_bytes / kGroup + 1) * kLineBytes + text_bytes + kCommentCopy;
  }

  // Writes the lines of text from p on, when text is well-formed UTF-8 of
  // one- and two-byte characters that need no normalisation and all have
  // display codes; false for any other text, which goes the general way.
  //
  // This is the loop for megabytes of text. It keeps its state in locals and
  // takes a chunk at a time, eight bytes at a time: first the code text and
  // end of each character, then the chunk's lines, eight codes at a time.
  // Bytes 10xxxxxx continue a character and follow a lead byte 110xxxxx;
  // every other byte starts a character. A character's second byte may lie
  // past its word, never past i + 8.
  bool WriteStableShort(std::string_view text, char* p) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const std::uint32_t* const code_texts = CodeTextsByBytes().data();
    std::uint32_t unmapped_text;
    std::memcpy(&unmapped_text, ThreeDigitWriter()[NoLcdCode].chars.data(), 4);
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    constexpr std::size_t kChunkWords = 32;
    std::uint32_t texts[kChunkWords * 8];
    std::size_t ends[kChunkWords * 8];

    std::uint64_t bad = 0;
    std::uint64_t carry = 0;  // the last word ended with a lead byte
    std::size_t in_group = 0;
    std::size_t group_begin = 0;
    std::size_t length = 0;
    p = Put(p, kDataLineStart);
    const auto end_group = [&](std::size_t group_end) {
      p = Put(EndLine(p, text, group_begin, group_end, false), kDataLineStart);
      length += kGroup;
      group_begin = group_end;
    };
    std::size_t i = 0;
    while (i + 9 <= n) {
      std::size_t k = 0;
      for (std::size_t w = 0; w < kChunkWords && i + 9 <= n; ++w, i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        const std::uint64_t high = word & kHigh, bit6 = (word << 1) & kHigh;
        const std::uint64_t lead = high & bit6, continuation = high & ~bit6;
        bad |= lead & (word << 2);  // a lead byte of a longer character
        bad |= lead & ~((word << 2) | (word << 3) | (word << 4) | (word << 5) | (word << 6));
        bad |= continuation ^ ((lead << 8) | carry);  // overlong C0, C1 above
        carry = lead >> 56;
#pragma GCC unroll 8
        for (std::size_t b = 0; b < 8; ++b) {
          // Every byte is taken for a character's first; the next one
          // overwrites it when it was not.
          const std::size_t at = i + b;
          const unsigned first = s[at];
          texts[k] = code_texts[first | (unsigned{s[at + 1]} << 8)];
          ends[k] = at + 1 + (first >> 7);
          k += (first & 0xC0) != 0x80;
        }
      }
      // Code 255 stands for a character without a display code or one that
      // would need normalisation: either way, the general way takes over.
      std::uint32_t misses = 0;
      for (std::size_t g = 0; g < k; ++g) misses |= texts[g] == unmapped_text;
      if ((bad | misses) != 0) return false;

      std::size_t j = 0;
      for (; in_group != 0 && j < k; ++j) {  // the group the last chunk began
        std::memcpy(p, &texts[j], 4);
        p += 4;
        if (++in_group == kGroup) {
          end_group(ends[j]);
          in_group = 0;
        }
      }
      for (; j + kGroup <= k; j += kGroup) {
        std::memcpy(p, &texts[j], 4 * kGroup);
        p += 4 * kGroup;
        end_group(ends[j + kGroup - 1]);
      }
      for (; j < k; ++j, ++in_group) {  // fewer than a group
        std::memcpy(p, &texts[j], 4);
        p += 4;
      }
    }
    if (carry != 0) {
      if (i == n || (s[i] & 0xC0) != 0x80) return false;
      ++i;
    }
    if (!IsStableShortText(text.substr(i))) return false;
    Finish(text, p, i, in_group, group_begin, length);
    return true;
  }

  // Writes the lines of an NFC text from p on.
  void WriteNfc(std::string_view nfc, char* p) {
    Finish(nfc, Put(p, kDataLineStart), 0, 0, 0, 0);
  }

  char* End() const {
    return end_;
  }
  std::size_t Length() const {
    return length_;
  }
  bool Unmapped() const {
    return unmapped_;
  }

 private:
  // Comments are copied 32 bytes at a time where the text allows it.
  static constexpr std::size_t kCommentCopy = 32;

  // Goes on from byte i of an NFC text, a character at a time, then writes
  // the last line: the rest of the text padded with spaces, or filler only
  // when the text fills its lines exactly (the empty text too).
  void Finish(std::string_view text, char* p, std::size_t i, std::size_t in_group,
              std::size_t group_begin, std::size_t length) {
    bool unmapped = false;
    bool group_unmapped = false;
    const DisplayCodeTable& table = DisplayCodes();
    const CodeWriter& writer = ThreeDigitWriter();
    ForEachCodePoint(text.substr(i), [&](char32_t c, std::string_view bytes) {
      const LcdCode code = table(c);
      p = Put(p, {writer[code].chars.data(), 4});
      group_unmapped |= code == NoLcdCode;
      if (++in_group == kGroup) {
        const auto group_end = static_cast<std::size_t>(bytes.data() - text.data()) + bytes.size();
        p = Put(EndLine(p, text, group_begin, group_end, group_unmapped), kDataLineStart);
        length += kGroup;
        unmapped |= group_unmapped;
        group_begin = group_end;
        in_group = 0;
        group_unmapped = false;
      }
    });
    for (std::size_t pad = in_group; pad < kGroup; ++pad) p = Put(p, kFiller);
    end_ = EndLine(p, text, group_begin, text.size(), group_unmapped);
    length_ = length + in_group;
    unmapped_ = unmapped || group_unmapped;
  }

  // Ends the codes of a line and writes its comment: the text's bytes
  // [begin, end).
  static char* EndLine(char* p, std::string_view text, std::size_t begin, std::size_t end,
                       bool unmapped) {
    p = Put(p - 1, kCommentStart);  // over the final comma
    const std::size_t size = end - begin;
    if (unmapped) {
      // Characters that break lines have no code: only such groups need a look.
      std::string echo;
      AppendEcho(echo, text.substr(begin, size), true);
      p = Put(p, echo);
    } else if (begin + kCommentCopy <= text.size()) {
      std::memcpy(p, text.data() + begin, kCommentCopy);
      p += size;
    } else {
      p = Put(p, text.substr(begin, size));
    }
    *p++ = '\n';
    return p;
  }

  char* end_ = nullptr;
  std::size_t length_ = 0;
  bool unmapped_ = false;
};

}  // namespace

TableListing MakeArray256Table(std::string_view text) {
  TableListing result;
  result.lines.Add(";Таблица бегущей строки из 256 байт для LCD-индикатора");
  result.lines.Add("TBL_RUNSTR:");
  std::string& out = result.lines.Buffer();
  const std::size_t header = out.size();
  // Texts run to megabytes: the lines go straight into a buffer large enough
  // for the worst case, trimmed at the end.
  ArrayWriter writer;
  out.resize(header + ArrayWriter::BufferSize(text.size()));
  if (!writer.WriteStableShort(text, out.data() + header)) {
    const NfcText nfc(text);
    out.resize(header + ArrayWriter::BufferSize(nfc.View().size()));
    writer.WriteNfc(nfc.View(), out.data() + header);
  }
  out.resize(static_cast<std::size_t>(writer.End() - out.data()));

  const std::size_t length = writer.Length();
  result.lines.AddLineCount(length / ArrayWriter::kGroup + 1);
  result.statuses.push_back(StatusOf(writer.Unmapped(), length >= 8 && length <= 255));
  return result;
}

}  // namespace lcd
