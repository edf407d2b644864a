#include "codes/listing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codes/internal.h"
#include "codes/text_encoding.h"

namespace lcd {
namespace {

// A code as text followed by ",", ready to append.
struct CodeWithComma {
  std::array<char, 4> chars{};
  std::size_t size = 0;
  std::string_view View() const { return {chars.data(), size}; }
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

constexpr std::string_view kDataLineStart = "   DB ";
constexpr std::string_view kCommentStart = "   ;";
constexpr std::string_view kFiller = "032,";

// Copies piece to p and returns its end; pieces of up to 32 bytes, the
// codes and comments of listing lines, are copied without a call.
inline char* Put(char* p, std::string_view piece) {
  const char* from = piece.data();
  const std::size_t n = piece.size();
  const auto copy = [&](std::size_t width) {
    // Two copies of width bytes that meet or overlap cover width to 2 * width.
    char head[16], tail[16];
    std::memcpy(head, from, width);
    std::memcpy(tail, from + n - width, width);
    std::memcpy(p, head, width);
    std::memcpy(p + n - width, tail, width);
  };
  if (n > 32) {
    std::memcpy(p, from, n);
  } else if (n >= 16) {
    copy(16);
  } else if (n >= 8) {
    copy(8);
  } else if (n >= 4) {
    copy(4);
  } else {
    for (std::size_t k = 0; k < n; ++k) p[k] = from[k];
  }
  return p + n;
}

// The most bytes PutDataLine writes for codes and comment of these sizes.
constexpr std::size_t DataLineSize(std::size_t codes, std::size_t comment) {
  return kDataLineStart.size() + codes + kCommentStart.size() + comment + 1;
}

// Writes the data line "   DB c1,c2,…   ;comment" and its line break from p
// on, and returns the end. codes holds the written codes, each followed by
// ","; the last character goes (the final comma, or the blank after DB when
// there are none). comment is an NFC text; when it may hold characters that
// break a listing, each of them is written "?". A final backslash, which
// assemblers and the C preprocessor take for a line continuation, is
// written "?" as well, blanks after it or not.
// Writes an NFC text as a comment from p on and returns the end: when it may
// hold characters that break a listing, each of them is written "?". A
// final backslash, which assemblers and the C preprocessor take for a line
// continuation, is written "?" as well, blanks after it or not.
inline char* PutComment(char* p, std::string_view comment, bool may_break) {
  char* const begin = p;
  if (may_break) {
    ForEachCodePoint(comment, [&](char32_t c, std::string_view bytes) {
      if (BreaksListing(c)) {
        *p++ = '?';
      } else {
        p = Put(p, bytes);
      }
    });
  } else {
    p = Put(p, comment);
  }
  char* last = p;
  while (last != begin && last[-1] == ' ') --last;
  if (last != begin && last[-1] == '\\') last[-1] = '?';
  return p;
}

// Writes the data line "   DB c1,c2,…   ;comment" and its line break from p
// on, and returns the end. codes holds the written codes, each followed by
// ","; the last character goes (the final comma, or the blank after DB when
// there are none).
inline char* PutDataLine(char* p, std::string_view codes, std::string_view comment,
                         bool may_break) {
  p = Put(p, kDataLineStart);
  p = Put(p, codes);
  p = Put(p - 1, kCommentStart);
  p = PutComment(p, comment, may_break);
  *p++ = '\n';
  return p;
}

FieldStatus StatusOf(const StringFacts& facts, bool length_ok) {
  if (facts.firstUnmapped) return FieldStatus::Unmapped;
  return length_ok ? FieldStatus::Normal : FieldStatus::WrongLength;
}

// Notes the code of the next character of a string.
void Count(StringFacts& facts, CodeEntry code) {
  ++facts.length;
  if (code == kNoCode && !facts.firstUnmapped) facts.firstUnmapped = facts.length;
}

std::string PlainCodeList(const std::vector<LcdCode>& codes) {
  std::string out;
  for (const LcdCode code : codes) out += PlainWriter()[code].View();
  return out;
}

TableListing MakeStringTable(std::string_view header, std::string_view label, std::size_t expected,
                             const CodeWriter& writer, bool code_lists, std::string_view first,
                             std::string_view second, const TextOptions& options) {
  TableListing result;
  result.lines.Add(HeaderLine(header));
  result.lines.Add(std::string(label) + ":");
  const DisplayCodeTable& table = DisplayCodes();
  for (const std::string_view text : {first, second}) {
    const NfcText nfc(text);
    std::vector<LcdCode> codes;
    std::string written;
    StringFacts facts;
    bool may_break = false;
    ForEachCodePoint(nfc.View(), [&](char32_t c, std::string_view) {
      const CodeEntry entry = DisplayCode(table, c, options);
      const LcdCode code = WrittenCode(entry);
      codes.push_back(code);
      written += writer[code].View();
      Count(facts, entry);
      may_break |= BreaksListing(c);
    });
    std::string line(DataLineSize(written.size(), nfc.View().size()), '\0');
    char* const end = PutDataLine(line.data(), written, nfc.View(), may_break);
    result.lines.AppendLines({line.data(), static_cast<std::size_t>(end - line.data())});
    result.statuses.push_back(StatusOf(facts, facts.length == expected));
    result.facts.push_back(facts);
    if (code_lists) result.codeLists.push_back(PlainCodeList(codes));
  }
  return result;
}

constexpr std::size_t kGroup = 8;
constexpr std::size_t kGroupCodes = kGroup * 4;

// The array's lines, gathered into pieces of about kPiece bytes for the sink.
// A group's comment is at most eight characters of four bytes.
class ArrayOutput {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  static constexpr std::size_t kMaxLine = DataLineSize(kGroupCodes, kGroup * 4);

  explicit ArrayOutput(const ListingSink& sink) : sink_(sink), buffer_(kPiece + kMaxLine, '\0') {}

  // A line of eight codes of three digits and a comma each.
  void Line(const char* codes, std::string_view comment, bool may_break) {
    Line(std::string_view(codes, kGroupCodes), comment, may_break);
  }

  void Line(std::string_view codes, std::string_view comment, bool may_break) {
    p_ = PutDataLine(p_, codes, comment, may_break);
    if (static_cast<std::size_t>(p_ - buffer_.data()) >= kPiece) Flush();
  }

  // The last line: the codes of fewer than eight characters (bytes of
  // them), then filler.
  void LastLine(char* codes, std::size_t in_group, std::size_t bytes, std::string_view comment,
                bool may_break) {
    for (std::size_t k = in_group; k < kGroup; ++k, bytes += 4) {
      std::memcpy(codes + bytes, kFiller.data(), 4);
    }
    Line(std::string_view(codes, bytes), comment, may_break);
    Flush();
  }

 private:
  void Flush() {
    if (p_ == buffer_.data()) return;
    sink_({buffer_.data(), static_cast<std::size_t>(p_ - buffer_.data())});
    p_ = buffer_.data();
  }

  const ListingSink& sink_;
  std::string buffer_;
  char* p_ = buffer_.data();
};

// The three-digit text "ddd," of a character's display code as four bytes,
// looked up by the character's first two UTF-8 bytes (first byte low): for
// ASCII the second byte does not matter. Whatever the fast way does not take
// is "255,": a character without a display code, one that would need
// normalisation, and a lead byte without a continuation byte after it.
const std::vector<std::uint32_t>& CodeTextsByBytes() {
  static const auto table = [] {
    std::vector<std::uint32_t> texts(0x10000);
    const std::int16_t* stable = detail::StableShortCodes();
    for (std::size_t bytes = 0; bytes < texts.size(); ++bytes) {
      const std::size_t first = bytes & 0xFF, second = bytes >> 8;
      LcdCode code = NoLcdCode;
      if (first < 0x80) {
        code = stable[first] < 0 ? NoLcdCode : WrittenCode(static_cast<CodeEntry>(stable[first]));
      } else if (first >= 0xC2 && first < 0xE0 && (second & 0xC0) == 0x80) {
        const std::size_t c = ((first & 0x1F) << 6) | (second & 0x3F);
        code = stable[c] < 0 ? NoLcdCode : WrittenCode(static_cast<CodeEntry>(stable[c]));
      }
      std::memcpy(&texts[bytes], ThreeDigitWriter()[code].chars.data(), 4);
    }
    return texts;
  }();
  return table;
}

// The group of eight codes being gathered for the array's next line.
struct ArrayGroup {
  char codes[kGroupCodes];
  std::size_t size = 0;   // codes in it
  std::size_t bytes = 0;  // of their texts: 4 a code but for user characters, "00," to "07,"
  std::size_t begin = 0;  // where its characters begin in the text
  bool may_break = false;
};

// The array's data lines of an NFC text, a character at a time, after the
// facts.length characters written already.
void WriteArrayPlain(std::string_view nfc, const TextOptions& options, ArrayOutput& output,
                     StringFacts& facts) {
  const DisplayCodeTable& table = DisplayCodes();
  const CodeWriter& writer = ThreeDigitWriter();
  ArrayGroup group;
  ForEachCodePoint(nfc, [&](char32_t c, std::string_view bytes) {
    const CodeEntry entry = DisplayCode(table, c, options);
    const LcdCode code = WrittenCode(entry);
    std::memcpy(group.codes + group.bytes, writer[code].chars.data(), 4);
    group.bytes += writer[code].size;
    Count(facts, entry);
    group.may_break |= BreaksListing(c);
    if (++group.size == kGroup) {
      const auto end = static_cast<std::size_t>(bytes.data() - nfc.data()) + bytes.size();
      output.Line(std::string_view(group.codes, group.bytes),
                  nfc.substr(group.begin, end - group.begin), group.may_break);
      group = ArrayGroup{};
      group.begin = end;
    }
  });
  output.LastLine(group.codes, group.size, group.bytes, nfc.substr(group.begin), group.may_break);
}

// The fast way through the text, as far as it goes: returns where the group
// in progress begins when it stops short of the end, nothing when it wrote
// every line.
//
// Characters are one byte below 0x80 or two bytes, the first 110xxxxx, and
// are taken a chunk at a time. Each byte of a chunk is taken for a
// character's first and its code text written into the next slot, which
// only a byte that does begin a character keeps: no byte waits for the one
// before it. The chunk is judged as a whole and written only when every
// character in it is one the fast way takes. Its last character waits for
// the next chunk: a character the fast way does not take may combine with
// the one before it, which must then go the plain way too.
std::optional<std::size_t> WriteArrayFast(std::string_view text, ArrayOutput& output,
                                          StringFacts& facts) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  const std::uint32_t* const code_texts = CodeTextsByBytes().data();
  std::uint32_t unmapped;
  std::memcpy(&unmapped, ThreeDigitWriter()[NoLcdCode].chars.data(), 4);
  constexpr std::size_t kChunk = 256;
  // A round reads kChunk bytes, and the text's last byte with them when one
  // is left over, after the character carried over from the round before.
  constexpr std::size_t kMostCharacters = 1 + kChunk + 1;
  std::uint32_t texts[kMostCharacters];
  std::size_t ends[kMostCharacters];
  std::size_t waiting = 0;  // characters carried over from the last chunk: 0 or 1
  ArrayGroup group;
  const auto line = [&](const char* codes, std::size_t end) {
    output.Line(codes, text.substr(group.begin, end - group.begin), false);
    facts.length += kGroup;
    group.size = 0;
    group.begin = end;
  };
  // Takes the first count characters of the chunk: whole groups go from the
  // chunk's code texts straight into their lines.
  const auto take = [&](std::size_t count) {
    std::size_t g = 0;
    for (; group.size != 0 && g < count; ++g) {
      std::memcpy(group.codes + 4 * group.size, &texts[g], 4);
      if (++group.size == kGroup) line(group.codes, ends[g]);
    }
    for (; g + kGroup <= count; g += kGroup) {
      line(reinterpret_cast<const char*>(&texts[g]), ends[g + kGroup - 1]);
    }
    for (; g < count; ++g) std::memcpy(group.codes + 4 * group.size++, &texts[g], 4);
  };
  std::size_t j = 0;
  unsigned before = 0;  // the byte before j
  while (j < n) {
    std::size_t k = waiting;
    bool bad = false;
    const auto step = [&](unsigned byte, unsigned next) {
      const bool continuation = (byte & 0xC0u) == 0x80u;
      texts[k] = code_texts[byte | (next << 8)];
      ends[k] = j + 1 + (byte >> 7);
      // A continuation byte follows a lead 0xC2-0xDF; the lead's entry has
      // judged the pair.
      bad |= continuation ? before - 0xC2u >= 0x1Eu : texts[k] == unmapped;
      k += !continuation;
      before = byte;
    };
    // A byte is looked up with the one after it; the text's last byte with 0.
    for (const std::size_t stop = std::min(n - 1, j + kChunk); j < stop; ++j) step(s[j], s[j + 1]);
    if (j == n - 1) {
      step(s[j], 0);
      ++j;
    }
    if (bad) return group.begin;
    const bool last = j == n;
    if (k == 0) continue;
    take(last ? k : k - 1);
    if (!last) {
      texts[0] = texts[k - 1];
      ends[0] = ends[k - 1];
    }
    waiting = last ? 0 : 1;
  }
  facts.length += group.size;
  output.LastLine(group.codes, group.size, 4 * group.size, text.substr(group.begin), false);
  return std::nullopt;
}

}  // namespace

std::string HeaderLine(std::string_view header) {
  std::string line = ";";
  return line.append(header);
}

void ListingText::Add(std::string_view line) {
  text_.append(line);
  text_.push_back('\n');
  ++line_count_;
}

void ListingText::AppendLines(std::string_view lines) {
  text_.append(lines);
  line_count_ += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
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

std::string CommentEcho(std::string_view text) {
  const NfcText nfc(text);
  std::string echo(nfc.View().size(), '\0');
  echo.resize(static_cast<std::size_t>(PutComment(echo.data(), nfc.View(), true) - echo.data()));
  return echo;
}

std::string CodeListText(std::string_view text, const TextOptions& options) {
  return PlainCodeList(TextCodes(text, options));
}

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

TableListing MakeTwoLineTable(std::string_view first, std::string_view second,
                              const TextOptions& options, std::string_view label) {
  return MakeStringTable(kTwoLineHeader, label, 8, ThreeDigitWriter(), true, first, second,
                         options);
}

TableListing MakeRunningLineTable(std::string_view first, std::string_view second,
                                  const TextOptions& options, std::string_view label) {
  return MakeStringTable(kRunningLineHeader, label, 40, PlainWriter(), false, first, second,
                         options);
}

ArrayResult ForEachArrayRow(
    std::string_view text, const TextOptions& options, const std::function<void(std::size_t)>& rows,
    const std::function<void(std::span<const LcdCode>, std::string_view)>& row) {
  const NfcText nfc(text);
  const std::string_view normal = nfc.View();
  std::size_t characters = 0;
  for (const char ch : normal) characters += (static_cast<std::uint8_t>(ch) & 0xC0) != 0x80;
  rows(characters / kGroup + 1);
  ArrayResult result;
  const DisplayCodeTable& table = DisplayCodes();
  std::array<LcdCode, kGroup> codes{};
  std::size_t in_group = 0, begin = 0;
  bool may_break = false;
  std::string comment;
  const auto put = [&](std::size_t end) {
    for (std::size_t k = in_group; k < kGroup; ++k) codes[k] = 32;  // filler: spaces
    const std::string_view characters_of_row = normal.substr(begin, end - begin);
    const std::size_t last = characters_of_row.find_last_not_of(' ');
    if (!may_break && (last == characters_of_row.npos || characters_of_row[last] != '\\')) {
      row(codes, characters_of_row);  // echoed as it stands
    } else {
      comment.resize(characters_of_row.size());
      comment.resize(static_cast<std::size_t>(
          PutComment(comment.data(), characters_of_row, may_break) - comment.data()));
      row(codes, comment);
    }
    in_group = 0;
    begin = end;
    may_break = false;
  };
  const DisplayCodeTable& codes_of = options.codes != nullptr ? *options.codes : table;
  ForEachCodePoint(normal, [&](char32_t c, std::string_view bytes) {
    const CodeEntry entry =
        options.userCharacters ? DisplayCode(table, c, options) : codes_of.Entry(c);
    codes[in_group++] = WrittenCode(entry);
    Count(result.facts, entry);
    may_break |= BreaksListing(c);
    if (in_group == kGroup)
      put(static_cast<std::size_t>(bytes.data() - normal.data()) + bytes.size());
  });
  put(normal.size());
  result.status = StatusOf(result.facts, result.facts.length >= 8 && result.facts.length <= 255);
  return result;
}

namespace detail {

ArrayResult WriteArrayTable(std::string_view text, const TextOptions& options,
                            const ListingSink& sink, bool fast_way, std::size_t* fast_bytes,
                            std::string_view label) {
  std::string head = HeaderLine(kArrayHeader);
  head.append("\n").append(label).append(":\n");
  sink(head);
  ArrayOutput output(sink);
  ArrayResult result;
  // The fast way knows the Cyrillic code table only.
  const std::optional<std::size_t> rest = fast_way && options.codes == nullptr
                                              ? WriteArrayFast(text, output, result.facts)
                                              : std::optional<std::size_t>{0};
  if (fast_bytes != nullptr) *fast_bytes = rest.value_or(text.size());
  if (rest) {
    // The fast way stopped at a group that begins with a character that has
    // a normalisation boundary before it: the rest normalises on its own.
    const NfcText nfc(text.substr(*rest));
    WriteArrayPlain(nfc.View(), options, output, result.facts);
  }
  result.status = StatusOf(result.facts, result.facts.length >= 8 && result.facts.length <= 255);
  return result;
}

}  // namespace detail

ArrayResult WriteArray256Table(std::string_view text, const ListingSink& sink,
                               const TextOptions& options, std::string_view label) {
  return detail::WriteArrayTable(text, options, sink, true, nullptr, label);
}

TableListing MakeArray256Table(std::string_view text, const TextOptions& options,
                               std::string_view label) {
  // Room for the lines of a text that needs no normalisation, so that a
  // megabyte's listing grows in place.
  constexpr std::size_t kLineWithoutComment = DataLineSize(kGroupCodes - 1, 0);
  std::string lines;
  lines.reserve(128 + (text.size() / kGroup + 1) * kLineWithoutComment + text.size());
  const ArrayResult result = WriteArray256Table(
      text, [&](std::string_view piece) { lines.append(piece); }, options, label);
  TableListing listing;
  listing.lines = ListingText(std::move(lines), 2 + result.facts.length / kGroup + 1);
  listing.statuses.push_back(result.status);
  listing.facts.push_back(result.facts);
  return listing;
}

}  // namespace lcd
