/*
 * Turns UTF-8 texts into display codes and assembler lines. A text is normalised to NFC, walked
 * one code point at a time and looked up in the display table, while its length and first unmapped
 * character are noted. The two table makers share one routine and differ in header, expected
 * length, digit style and whether code lists are kept. ListingText gathers the finished lines in
 * one string and counts them as they arrive.
 */
#include "codes/listing.h"

#include <algorithm>

#include "codes/data_line.h"
#include "codes/text_encoding.h"

namespace lcd {
namespace detail {
namespace {

// The comma is part of each entry, so writing a code is one copy: code 5 is "05," or "5,".
CodeTexts MakeCodeTexts(bool three_digits) {
  CodeTexts texts;
  for (int code = 0; code < 256; ++code) {
    const auto value = static_cast<LcdCode>(code);
    texts[value].Append(three_digits ? LcdCodeText(value) : std::to_string(code));
    texts[value].Append(",");
  }
  return texts;
}

}  // namespace

// Built once on first use; the reference stays valid afterwards.
const CodeTexts& ThreeDigitCodes() {
  static const CodeTexts texts = MakeCodeTexts(true);
  return texts;
}

const CodeTexts& PlainCodes() {
  static const CodeTexts texts = MakeCodeTexts(false);
  return texts;
}

}  // namespace detail

namespace {

// Notes the code of the next character of a string.
void Count(StringFacts& facts, CodeEntry code) {
  // Counting first makes the position 1-based: an unmapped first character is noted as 1. Later
  // ones leave it alone.
  ++facts.length;
  if (code == kNoCode && !facts.firstUnmapped) facts.firstUnmapped = facts.length;
}

FieldStatus StatusOf(const StringFacts& facts, bool length_ok) {
  if (facts.firstUnmapped) return FieldStatus::Unmapped;
  return length_ok ? FieldStatus::Normal : FieldStatus::WrongLength;
}

std::string PlainCodeList(const std::vector<LcdCode>& codes) {
  std::string out;
  for (const LcdCode code : codes) out += detail::PlainCodes()[code].View();
  return out;
}

// Writes the header, the label and one data line for each of the two strings. A string of the
// wrong length or with unmapped characters is still written in full; only its status tells.
TableListing MakeStringTable(std::string_view header, std::string_view label, std::size_t expected,
                             const detail::CodeTexts& texts, bool code_lists,
                             std::string_view first, std::string_view second,
                             const TextOptions& options) {
  TableListing result;
  result.lines.Add(HeaderLine(header));
  result.lines.Add(std::string(label) + ":");
  const DisplayCodeTable& table = DisplayCodes();
  for (const std::string_view text : {first, second}) {
    const NfcText nfc(text);
    std::vector<LcdCode> codes;
    StringFacts facts;
    // One character that could break the line is enough to have the whole comment written in the
    // MayBreak way.
    bool may_break = false;
    ForEachCodePoint(nfc.View(), [&](char32_t c, std::string_view) {
      const CodeEntry entry = DisplayCode(table, c, options);
      codes.push_back(WrittenCode(entry));
      Count(facts, entry);
      may_break |= BreaksListing(c);
    });
    TextBuffer line;
    // Room is asked for the whole line at once, from the number of codes and the bytes of the
    // comment; Commit then takes the cursor where writing stopped.
    TextBuffer::Cursor out = line.Room(detail::DataLineRoom(codes.size(), nfc.View().size()));
    detail::PutDataLine(out, std::span<const LcdCode>(codes), texts, nfc.View(),
                        may_break ? detail::Comment::MayBreak : detail::Comment::Text);
    line.Commit(out);
    result.lines.AppendLines(line.View());
    result.statuses.push_back(StatusOf(facts, facts.length == expected));
    result.facts.push_back(facts);
    if (code_lists) result.codeLists.push_back(PlainCodeList(codes));
  }
  return result;
}

}  // namespace

std::string HeaderLine(std::string_view header) {
  std::string line = ";";
  return line.append(header);
}

// The line must hold no "\n" of its own, or LineCount would fall behind what Lines returns.
void ListingText::Add(std::string_view line) {
  text_.append(line);
  text_.push_back('\n');
  ++line_count_;
}

// Counts line breaks, so a last line without its "\n" would be added but not counted.
void ListingText::AppendLines(std::string_view lines) {
  text_.append(lines);
  line_count_ += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

// The views point into text_, so they must not be used after more lines are added. The loop relies
// on the final "\n": without it find gives npos, and end + 1 wraps to 0.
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

std::string CommentEcho(std::string_view text) {
  const NfcText nfc(text);
  TextBuffer echo;
  // A replaced character becomes the single byte "?", so the echo needs no more room than the text
  // itself.
  TextBuffer::Cursor out = echo.Room(nfc.View().size());
  detail::PutComment(out, nfc.View(), true);
  echo.Commit(out);
  return std::string(echo.View());
}

std::string CodeListText(std::string_view text, const TextOptions& options) {
  return PlainCodeList(TextCodes(text, options));
}

// An empty text gives no codes, a length of 0 and no unmapped position.
std::vector<LcdCode> TextCodes(std::string_view text, const TextOptions& options,
                               StringFacts* facts) {
  std::vector<LcdCode> codes;
  StringFacts counted;
  const NfcText nfc(text);
  const DisplayCodeTable& table = DisplayCodes();
  ForEachCodePoint(nfc.View(), [&](char32_t c, std::string_view) {
    const CodeEntry entry = DisplayCode(table, c, options);
    codes.push_back(WrittenCode(entry));
    Count(counted, entry);
  });
  if (facts != nullptr) *facts = counted;
  return codes;
}

// The only one of the two that keeps code lists, and these are in plain decimal although its lines
// use padded codes.
TableListing MakeTwoLineTable(std::string_view first, std::string_view second,
                              const TextOptions& options, std::string_view label) {
  return MakeStringTable(kTwoLineHeader, label, 8, detail::ThreeDigitCodes(), true, first, second,
                         options);
}

TableListing MakeRunningLineTable(std::string_view first, std::string_view second,
                                  const TextOptions& options, std::string_view label) {
  return MakeStringTable(kRunningLineHeader, label, 40, detail::PlainCodes(), false, first, second,
                         options);
}

}  // namespace lcd
