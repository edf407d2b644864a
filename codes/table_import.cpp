#include "codes/table_import.h"

#include <algorithm>
#include <cstring>

#include "codes/ascii.h"

namespace lcd {
namespace {

constexpr std::size_t kGlyphRowCount = 8;
constexpr unsigned kLargestRow = 31;
constexpr unsigned kLargestByte = 255;
// The values of the largest screen's table: its count and eight entries,
// each line of them padded to an even length as AVR's .db does.
constexpr std::size_t kLargestAddressed = 2 + 8 * 10;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// What a label, a directive or an instruction is made of.
constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    word[static_cast<std::size_t>(c)] = ascii::IsLetterOrDigit(byte) || byte == '_' ||
                                        byte == '.' || byte == '$' || byte == '?' || byte == '@';
  }
  return word;
}();

bool IsWordChar(char c) {
  return kWordChars[static_cast<unsigned char>(c)];
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The directives whose operands are bytes, in any case.
bool IsDataDirective(std::string_view word) {
  if (word.size() < 2 || word.size() > 5) return false;
  char lower[5];
  for (std::size_t i = 0; i < word.size(); ++i) lower[i] = ascii::ToLower(word[i]);
  const std::string_view w(lower, word.size());
  switch (w.size()) {
    case 2:
      return w == "db" || w == "dt";
    case 3:
      return w == ".db" || w == "fcb";
    case 4:
      return w == "defb" || w == ".fcb" || w == "dc.b";
    default:
      return w == ".defb" || w == ".byte" || w == "retlw";
  }
}

// Each byte's value as a digit, 16 for no digit.
constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(16);
  for (int c = '0'; c <= '9'; ++c) {
    values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
  }
  for (int c = 'a'; c <= 'f'; ++c) {
    values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    values[static_cast<std::size_t>(c - 'a' + 'A')] = static_cast<std::uint8_t>(c - 'a' + 10);
  }
  return values;
}();

constexpr int kNoNumber = -1;

// Digits in base, or kNoNumber; a value over any byte's is kept as a value
// just over.
template <unsigned base>
int Digits(std::string_view text) {
  if (text.empty()) return kNoNumber;
  unsigned value = 0;
  for (const char c : text) {
    const unsigned digit = kDigitValues[static_cast<unsigned char>(c)];
    if (digit >= base) return kNoNumber;
    value = std::min(value * base + digit, kLargestByte + 1);
  }
  return static_cast<int>(value);
}

bool IsBinary(std::string_view text) {
  return !text.empty() && text.find_first_not_of("01") == std::string_view::npos;
}

// A number in one of the notations, or kNoNumber. (Not an optional: the
// number comes back in a register.)
int Literal(std::string_view word) {
  if (word.empty()) return kNoNumber;
  if (ascii::IsDigit(word[0])) {
    // C's suffixes: 31u, 0x1FU, 31ul.
    while (word.size() > 1 &&
           (ascii::ToLower(word.back()) == 'u' || ascii::ToLower(word.back()) == 'l')) {
      word.remove_suffix(1);
    }
    if (word.size() > 1 && word[0] == '0') {
      if (ascii::ToLower(word[1]) == 'x') return Digits<16>(word.substr(2));
      if (ascii::ToLower(word[1]) == 'b' && word.size() > 2) return Digits<2>(word.substr(2));
    }
    const std::string_view body = word.substr(0, word.size() - 1);
    if (ascii::ToLower(word.back()) == 'h') return Digits<16>(body);
    if (ascii::ToLower(word.back()) == 'b' && IsBinary(body)) return Digits<2>(body);
    return Digits<10>(word);
  }
  // H'1F', B'11111', D'31' (MPASM).
  if (word.size() >= 3 && word[1] == '\'' && word.back() == '\'') {
    const std::string_view digits = word.substr(2, word.size() - 3);
    switch (ascii::ToLower(word[0])) {
      case 'h':
        return Digits<16>(digits);
      case 'b':
        return Digits<2>(digits);
      case 'd':
        return Digits<10>(digits);
      default:
        return kNoNumber;
    }
  }
  if (word[0] == '$') return Digits<16>(word.substr(1));
  // Arduino's B0 … B11111111.
  if ((word[0] == 'B' || word[0] == 'b') && word.size() <= 9 && IsBinary(word.substr(1))) {
    return Digits<2>(word.substr(1));
  }
  return kNoNumber;
}

// The bytes that may end an item: a separator, a brace, a comment, a string.
constexpr std::array<bool, 256> kEndsAnItem = [] {
  std::array<bool, 256> ends{};
  for (const char c : {',', '{', '}', ';', '/', '"'}) ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

// The bytes that SkipBlanks may pass: blanks and the start of a comment.
constexpr std::array<bool, 256> kEndsAWord = [] {
  std::array<bool, 256> ends{};
  for (const char c : {' ', '\t', '\r', '\v', '\f', ';', '/'})
    ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

// Whether a comment begins at at: ";", "//" or "/*".
bool CommentAt(std::string_view line, std::size_t at) {
  return line[at] == ';' ||
         (line[at] == '/' && at + 1 < line.size() && (line[at + 1] == '/' || line[at + 1] == '*'));
}

// The most common numbers, decimal, 0x1F and 0b11111, read where they stand
// when the item is the number alone: its value, item_end where it ends, at
// moved past the comma after it; else kNoNumber, and Literal reads the item.
int QuickNumber(std::string_view line, std::size_t& at, std::size_t& item_end) {
  std::size_t p = at;
  const std::size_t size = line.size();
  if (!ascii::IsDigit(line[p])) return kNoNumber;
  unsigned base = 10;
  if (line[p] == '0' && p + 2 < size) {
    const char kind = ascii::ToLower(line[p + 1]);
    if (kind == 'x') {
      base = 16;
      p += 2;
    } else if (kind == 'b' && (line[p + 2] == '0' || line[p + 2] == '1')) {
      base = 2;
      p += 2;
    }
  }
  const std::size_t first = p;
  std::uint64_t value = 0;  // of at most 12 digits, not capped
  if (base == 2) {
    for (; p < size && (line[p] & 0xFE) == '0'; ++p) {
      value = value * 2 + static_cast<unsigned>(line[p] & 1);
    }
  } else {
    for (; p < size; ++p) {
      const unsigned digit = kDigitValues[static_cast<unsigned char>(line[p])];
      if (digit >= base) break;
      value = value * base + digit;
    }
  }
  if (p == first || p - first > 12) return kNoNumber;
  std::size_t next = p;
  while (next < size && IsBlank(line[next])) ++next;
  if (next < size && line[next] != ',' && line[next] != '}' && !CommentAt(line, next)) {
    return kNoNumber;  // 1Fh, 31u, 12G, "1 2", 1+2
  }
  item_end = p;
  at = next < size && line[next] == ',' ? next + 1 : next;
  return static_cast<int>(std::min<std::uint64_t>(value, kLargestByte + 1));
}

// A screen's table: its count n, then n entries of 0x40 | slot · 8 and the
// slot's eight rows; the glyphs, or none when the values are not so.
std::optional<std::vector<TableGlyph>> Entries(const std::vector<std::uint8_t>& values) {
  if (values.empty()) return std::nullopt;
  const std::size_t n = values[0];
  if (n > 8 || values.size() != 1 + n * (1 + kGlyphRowCount)) return std::nullopt;
  std::vector<TableGlyph> glyphs;
  for (std::size_t entry = 0; entry < n; ++entry) {
    const std::size_t at = 1 + entry * (1 + kGlyphRowCount);
    const unsigned address = values[at];
    if (address < 0x40 || address > 0x78 || address % 8 != 0) return std::nullopt;
    TableGlyph glyph;
    glyph.slot = static_cast<int>((address - 0x40) / 8);
    for (std::size_t row = 0; row < kGlyphRowCount; ++row) {
      if (values[at + 1 + row] > kLargestRow) return std::nullopt;
      glyph.rows[row] = values[at + 1 + row];
    }
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// The same values without the zero that AVR's .db adds to a line of an odd
// number of bytes.
std::vector<std::uint8_t> WithoutPadding(const std::vector<std::uint8_t>& values,
                                         const std::vector<std::uint16_t>& values_a_line) {
  std::vector<std::uint8_t> unpadded;
  std::size_t at = 0;
  for (const std::uint16_t count : values_a_line) {
    const bool padded =
        count >= 2 && count % 2 == 0 && at + count <= values.size() && values[at + count - 1] == 0;
    const std::size_t kept = padded ? count - 1u : count;
    for (std::size_t i = 0; i < kept && at + i < values.size(); ++i) {
      unpadded.push_back(values[at + i]);
    }
    at += count;
  }
  return unpadded;
}

// Past blanks and comments from at, a block comment going on from the line
// before; the line's end when nothing else is left.
std::size_t SkipBlanks(std::string_view line, std::size_t at, bool& in_comment) {
  while (at < line.size()) {
    if (!in_comment && !kEndsAWord[static_cast<unsigned char>(line[at])]) break;
    if (in_comment) {
      const std::size_t end = line.find("*/", at);
      if (end == std::string_view::npos) return line.size();
      in_comment = false;
      at = end + 2;
    } else if (IsBlank(line[at])) {
      ++at;
    } else if (line.compare(at, 2, "/*") == 0) {
      in_comment = true;
      at += 2;
    } else if (CommentAt(line, at)) {
      return line.size();
    } else {
      break;
    }
  }
  return at;
}

// Past the rest of a line that holds no values (code, a directive), for
// the block comment it may open: its strings and its comments to the end of
// the line passed over.
void PassOver(std::string_view line, std::size_t at, bool& in_comment) {
  static constexpr std::array<bool, 256> kStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : {'/', ';', '"'}) stops[static_cast<unsigned char>(c)] = true;
    return stops;
  }();
  while (at < line.size()) {
    if (in_comment) {
      const std::size_t end = line.find("*/", at);
      if (end == std::string_view::npos) return;
      in_comment = false;
      at = end + 2;
    } else if (!kStops[static_cast<unsigned char>(line[at])]) {
      ++at;
    } else if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return;
      at = close + 1;
    } else if (line[at] == ';' || line.compare(at, 2, "//") == 0) {
      return;
    } else if (line.compare(at, 2, "/*") == 0) {
      in_comment = true;
      at += 2;
    } else {
      ++at;
    }
  }
}

}  // namespace

GlyphTableReader::GlyphTableReader(std::string label) : wanted_(std::move(label)) {}

void GlyphTableReader::Read(std::string_view bytes) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    if (found == nullptr) {
      partial_.append(bytes);
      return;
    }
    const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    if (partial_.empty()) {
      Line(bytes.substr(0, length));
    } else {
      partial_.append(bytes.substr(0, length));
      Line(partial_);
      partial_.clear();
    }
    bytes.remove_prefix(length + 1);
  }
}

void GlyphTableReader::Line(std::string_view line) {
  ++line_;
  if (line_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  const std::size_t at = SkipBlanks(line, 0, in_comment_);
  if (at == line.size()) return;  // blank, or a comment: a table goes on
  if (braces_ > 0) {
    Items(line, at);
    return;
  }
  if (!declared_.empty()) {
    // "NAME[8] =" on the line before.
    if (line[at] == '{') {
      Start(declared_, line_ - 1);
      declared_.clear();
      Items(line, at);
      return;
    }
    declared_.clear();
  }
  if (line[at] == '#') {  // C's preprocessor, or a comment of gas
    PassOver(line, at + 1, in_comment_);
    return;
  }
  std::size_t end = at;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  const std::string_view word = line.substr(at, end - at);
  if (word.empty()) {
    End();
    PassOver(line, at, in_comment_);
    return;
  }
  const std::size_t after = SkipBlanks(line, end, in_comment_);
  if (after < line.size() && line[after] == ':') {
    // "NAME:", alone or before its data or before code.
    Start(word, line_);
    const std::size_t next = SkipBlanks(line, after + 1, in_comment_);
    if (next == line.size()) return;
    std::size_t next_end = next;
    while (next_end < line.size() && IsWordChar(line[next_end])) ++next_end;
    if (IsDataDirective(line.substr(next, next_end - next))) {
      Items(line, next_end);
    } else {
      End();  // the label of code
      PassOver(line, next, in_comment_);
    }
    return;
  }
  if (IsDataDirective(word)) {
    if (!run_.open) Start({}, line_);
    Items(line, end);
    return;
  }
  if (Literal(word) != kNoNumber) {  // values alone: a line that goes on with the one before
    if (!run_.open) Start({}, line_);
    Items(line, at);
    return;
  }
  // A C array: "… NAME[…] … = {".
  if (const std::size_t open = line.find('[', at); open != std::string_view::npos) {
    const std::size_t equals = line.find('=', open);
    std::size_t name_end = open;
    while (name_end > at && IsBlank(line[name_end - 1])) --name_end;
    std::size_t name_begin = name_end;
    while (name_begin > at && IsWordChar(line[name_begin - 1])) --name_begin;
    if (equals != std::string_view::npos && name_begin < name_end) {
      const std::string_view name = line.substr(name_begin, name_end - name_begin);
      const std::size_t brace = SkipBlanks(line, equals + 1, in_comment_);
      if (brace == line.size()) {
        End();
        declared_ = name;
        return;
      }
      if (line[brace] == '{') {
        Start(name, line_);
        Items(line, brace);
        return;
      }
    }
  }
  // "NAME db …" (nasm, MPASM), or a name alone in the first column (MPASM).
  if (after < line.size()) {
    std::size_t next_end = after;
    while (next_end < line.size() && IsWordChar(line[next_end])) ++next_end;
    if (IsDataDirective(line.substr(after, next_end - after))) {
      Start(word, line_);
      Items(line, next_end);
      return;
    }
  } else if (at == 0) {
    Start(word, line_);
    return;
  }
  End();  // code, or a directive
  PassOver(line, end, in_comment_);
}

void GlyphTableReader::Start(std::string_view label, int line) {
  End();
  run_.open = true;
  run_.label.assign(label);
  run_.line = line;
  run_.count = 0;
  run_.values.clear();
  run_.values_a_line.clear();
  run_.problem.reset();
  run_.over_row.reset();
  run_.glyph_line = line;
  run_.keep = wanted_.empty() ? glyph_tables_.empty() : (label == wanted_ && !named_);
}

void GlyphTableReader::Items(std::string_view line, std::size_t at) {
  if (run_.count < kLargestAddressed) run_.values_a_line.push_back(0);
  while (true) {
    while (at < line.size() && (line[at] == ',' || line[at] == ' ')) ++at;  // the most of them
    if (at == line.size()) return;
    if (in_comment_ || kEndsAWord[static_cast<unsigned char>(line[at])]) {
      at = SkipBlanks(line, at, in_comment_);
      if (at == line.size()) return;
    }
    const char c = line[at];
    if (c == ',') {
      ++at;
    } else if (c == '{') {
      ++braces_;
      ++at;
    } else if (c == '}') {
      if (braces_ > 0 && --braces_ == 0) {
        End();  // the array's end; what follows it on the line is no value
        std::size_t rest = at + 1;
        while (rest < line.size() && IsBlank(line[rest])) ++rest;
        if (rest < line.size() && line[rest] == ';') ++rest;  // C's, no comment
        PassOver(line, rest, in_comment_);
        return;
      }
      ++at;
    } else {
      std::size_t end = at, item_end = at;
      if (const int value = QuickNumber(line, end, item_end); value != kNoNumber) {
        if (!run_.problem) Value(static_cast<unsigned>(value), line.substr(at, item_end - at));
        at = end;
        continue;
      }
      while (end < line.size()) {
        if (!kEndsAnItem[static_cast<unsigned char>(line[end])]) {
          ++end;
        } else if (line[end] == '"') {  // a string: its commas are no separators
          const std::size_t close = line.find('"', end + 1);
          end = close == std::string_view::npos ? line.size() : close + 1;
        } else if (line[end] == '/' && !CommentAt(line, end)) {
          ++end;
        } else {
          break;
        }
      }
      Item(Trimmed(line.substr(at, end - at)));
      at = end;
    }
  }
}

void GlyphTableReader::Item(std::string_view item) {
  if (item.empty() || run_.problem) return;
  if (item[0] == '-' || item[0] == '~' || item[0] == '+') {
    const bool number = Literal(Trimmed(item.substr(1))) != kNoNumber;
    run_.problem =
        TableProblem{number ? TableProblem::Kind::Signed : TableProblem::Kind::NotANumber, line_,
                     std::string(item), 0};
    return;
  }
  const int value = Literal(item);
  if (value == kNoNumber) {
    run_.problem = TableProblem{TableProblem::Kind::NotANumber, line_, std::string(item), 0};
    return;
  }
  Value(static_cast<unsigned>(value), item);
}

void GlyphTableReader::Value(unsigned value, std::string_view item) {
  Run& run = run_;
  if (value > kLargestRow) [[unlikely]] {
    if (value > kLargestByte) {
      run.problem =
          TableProblem{TableProblem::Kind::MoreThanAByte, line_, std::string(item), value};
      return;
    }
    if (!run.over_row) {
      run.over_row = TableProblem{TableProblem::Kind::MoreThanAGlyphRow, line_,
                                  std::string(Trimmed(item)), value};
    }
  }
  if (run.count % kGlyphRowCount == 0) run.glyph_line = line_;
  if (run.count < kLargestAddressed) {
    run.values.push_back(static_cast<std::uint8_t>(value));
    if (!run.values_a_line.empty()) ++run.values_a_line.back();
  } else if (run.keep && !run.over_row) {
    run.values.push_back(static_cast<std::uint8_t>(value));
  }
  ++run.count;
}

// The glyphs of a screen's table, or none when the values are not one.
static std::optional<std::vector<TableGlyph>> ScreenEntries(
    const std::vector<std::uint8_t>& values, const std::vector<std::uint16_t>& values_a_line,
    std::size_t count) {
  if (count > kLargestAddressed || values.empty() || values[0] > 8) return std::nullopt;
  if (values[0] == 0 && (count == 1 || (count == 2 && values[1] == 0))) {
    return std::vector<TableGlyph>{};  // a screen's table that loads nothing
  }
  if (auto entries = Entries(values)) return entries;
  return Entries(WithoutPadding(values, values_a_line));
}

void GlyphTableReader::End() {
  braces_ = 0;
  if (!run_.open) return;
  Run& run = run_;
  run.open = false;
  if (run.count == 0 && !run.problem) return;  // a label without data: code's
  SourceTable table{run.label, run.line, 0, false, std::nullopt};
  std::vector<TableGlyph> glyphs;
  std::optional<std::vector<TableGlyph>> entries;
  // A screen's table has addresses over 31, or loads nothing.
  if (!run.problem && (run.over_row || run.count <= 2)) {
    entries = ScreenEntries(run.values, run.values_a_line, run.count);
  }
  if (run.problem) {
    // The first item that is no row: a value over 31 may come before.
    table.problem = run.over_row ? run.over_row : run.problem;
  } else if (entries) {
    table.addressed = true;
    table.glyphs = entries->size();
    if (entries->empty()) {
      table.problem = TableProblem{TableProblem::Kind::NoGlyphs, run.line, {}, 0};
    }
    glyphs = std::move(*entries);
  } else if (run.over_row) {
    table.problem = run.over_row;
  } else if (run.count % kGlyphRowCount != 0) {
    table.problem = TableProblem{TableProblem::Kind::PartOfAGlyph,
                                 run.glyph_line,
                                 {},
                                 static_cast<unsigned>(run.count % kGlyphRowCount)};
  } else {
    table.glyphs = run.count / kGlyphRowCount;
    if (run.keep) {
      glyphs.resize(table.glyphs);
      for (std::size_t i = 0; i < run.values.size(); ++i) {
        glyphs[i / kGlyphRowCount].rows[i % kGlyphRowCount] = run.values[i];
      }
    }
  }
  run.values.clear();
  run.values_a_line.clear();
  if (!wanted_.empty() && !named_ && run.label == wanted_) named_ = table;
  if (table.problem) {
    if (!first_refused_) first_refused_ = std::move(table);
    return;
  }
  if (run.keep) taken_ = ImportedTable{table, std::move(glyphs)};
  glyph_tables_.push_back(std::move(table));
  // Two tables and none named: neither is taken.
  if (wanted_.empty() && glyph_tables_.size() > 1) taken_.reset();
}

ImportResult GlyphTableReader::Finish() {
  if (!partial_.empty()) {
    Line(partial_);
    partial_.clear();
  }
  End();
  ImportFailure failure;
  if (!wanted_.empty()) {
    if (named_ && !named_->problem && taken_) return std::move(*taken_);
    failure.label = wanted_;
    if (named_) {
      failure.kind = ImportFailure::Kind::NotGlyphRows;
      failure.refused = named_;
    } else {
      failure.kind = ImportFailure::Kind::NoSuchLabel;
      failure.tables = std::move(glyph_tables_);
    }
    return failure;
  }
  if (glyph_tables_.size() == 1 && taken_) return std::move(*taken_);
  if (glyph_tables_.empty()) {
    failure.kind = ImportFailure::Kind::NoGlyphTable;
    failure.refused = first_refused_;
  } else {
    failure.kind = ImportFailure::Kind::SeveralTables;
    failure.tables = std::move(glyph_tables_);
  }
  return failure;
}

ImportResult ReadGlyphTable(std::string_view text, std::string label) {
  GlyphTableReader reader(std::move(label));
  reader.Read(text);
  return reader.Finish();
}

Message MessageOf(const TableProblem& problem) {
  using Kind = TableProblem::Kind;
  switch (problem.kind) {
    case Kind::NotANumber:
      return Say(MessageKind::ImportNotANumber, problem.line, problem.item);
    case Kind::Signed:
      return Say(MessageKind::ImportSigned, problem.line, problem.item);
    case Kind::MoreThanAByte:
      return Say(MessageKind::ImportMoreThanAByte, problem.line, problem.item);
    case Kind::MoreThanAGlyphRow:
      return Say(MessageKind::ImportMoreThanAGlyphRow, problem.line, problem.value);
    case Kind::PartOfAGlyph:
      return Say(MessageKind::ImportPartOfAGlyph, problem.line, problem.value);
    case Kind::NoGlyphs:
      break;
  }
  return Say(MessageKind::ImportNoGlyphs, problem.line);
}

Message MessageOf(const ImportFailure& failure) {
  const auto tables = [&](Message message) {
    for (const SourceTable& table : failure.tables) {
      message.within.push_back(
          Say(MessageKind::ImportTable, table.label, table.line, table.glyphs));
    }
    return message;
  };
  switch (failure.kind) {
    case ImportFailure::Kind::NoGlyphTable:
      if (!failure.refused) return Say(MessageKind::ImportNoValues);
      if (failure.refused->label.empty()) return MessageOf(*failure.refused->problem);
      return Say(MessageKind::ImportFirstRefused, failure.refused->label, failure.refused->line)
          .With(MessageOf(*failure.refused->problem));
    case ImportFailure::Kind::SeveralTables:
      return tables(Say(MessageKind::ImportSeveralTables));
    case ImportFailure::Kind::NoSuchLabel:
      return tables(Say(MessageKind::ImportNoSuchLabel, failure.label));
    case ImportFailure::Kind::NotGlyphRows:
      break;
  }
  return Say(MessageKind::ImportNotGlyphRows, failure.label, failure.refused->line)
      .With(MessageOf(*failure.refused->problem));
}

}  // namespace lcd
