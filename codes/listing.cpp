#include "codes/listing.h"

#include <array>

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

// What one pass over a source string found out.
struct Scan {
  std::size_t length = 0;
  bool unmapped = false;
};

FieldStatus StatusOf(const Scan& scan, bool length_ok) {
  if (scan.unmapped) return FieldStatus::Unmapped;
  return length_ok ? FieldStatus::Normal : FieldStatus::WrongLength;
}

// Appends the data line "   DB c1,c2,...   ;text" of an NFC text.
Scan AppendDataLine(ListingText& listing, std::string_view nfc, const CodeWriter& writer) {
  Scan scan;
  bool has_breaking = false;
  std::string& out = listing.Buffer();
  out.append(kDataLineStart);
  ForEachCodePoint(nfc, [&](char32_t c, std::string_view) {
    const LcdCode code = CodePointToLcdCode(c);
    scan.unmapped |= code == NoLcdCode;
    has_breaking |= BreaksListing(c);
    ++scan.length;
    AppendCode(out, writer, code);
  });
  out.pop_back();  // the final comma, or the blank after DB for an empty text
  out.append(kCommentStart);
  AppendEcho(out, nfc, has_breaking);
  listing.EndLine();
  return scan;
}

TableListing MakeStringTable(std::string_view header, std::string_view label, std::size_t expected,
                             const CodeWriter& writer, bool code_lists, std::string_view first,
                             std::string_view second) {
  TableListing result;
  result.lines.Add(header);
  result.lines.Add(label);
  for (const std::string_view text : {first, second}) {
    const std::string nfc = ToNfc(text);
    const Scan scan = AppendDataLine(result.lines, nfc, writer);
    result.statuses.push_back(StatusOf(scan, scan.length == expected));
    if (code_lists) result.codeLists.push_back(CodeListText(nfc));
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
  std::string out;
  for (const LcdCode code : TextCodes(text)) AppendCode(out, PlainWriter(), code);
  return out;
}

std::vector<LcdCode> TextCodes(std::string_view text) {
  std::vector<LcdCode> codes;
  ForEachCodePoint(ToNfc(text),
                   [&](char32_t c, std::string_view) { codes.push_back(CodePointToLcdCode(c)); });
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

TableListing MakeArray256Table(std::string_view text) {
  constexpr std::size_t kGroup = 8;
  constexpr std::size_t kLineBytes =
      kDataLineStart.size() + kGroup * 4 - 1 + kCommentStart.size() + 1;

  const std::string nfc = ToNfc(text);
  const CodeWriter& writer = ThreeDigitWriter();
  TableListing result;
  std::string& out = result.lines.Buffer();
  out.reserve(128 + (nfc.size() / kGroup + 1) * kLineBytes + nfc.size());
  result.lines.Add(";Таблица бегущей строки из 256 байт для LCD-индикатора");
  result.lines.Add("TBL_RUNSTR:");

  Scan scan;
  std::size_t group_begin = 0;  // byte offset of the current group in nfc
  bool group_breaking = false;
  auto end_group = [&](std::size_t group_end) {
    out.pop_back();
    out.append(kCommentStart);
    AppendEcho(out, std::string_view(nfc).substr(group_begin, group_end - group_begin),
               group_breaking);
    result.lines.EndLine();
    group_begin = group_end;
    group_breaking = false;
  };

  std::size_t offset = 0;
  ForEachCodePoint(nfc, [&](char32_t c, std::string_view bytes) {
    if (scan.length % kGroup == 0) out.append(kDataLineStart);
    const LcdCode code = CodePointToLcdCode(c);
    scan.unmapped |= code == NoLcdCode;
    group_breaking |= BreaksListing(c);
    AppendCode(out, writer, code);
    offset += bytes.size();
    if (++scan.length % kGroup == 0) end_group(offset);
  });
  // The last line: the rest of the text padded with spaces, or all filler
  // when the text fills its lines exactly.
  if (scan.length % kGroup == 0) out.append(kDataLineStart);
  for (std::size_t i = scan.length % kGroup; i < kGroup; ++i) out.append(kFiller);
  end_group(offset);

  result.statuses.push_back(StatusOf(scan, scan.length >= 8 && scan.length <= 255));
  return result;
}

}  // namespace lcd
