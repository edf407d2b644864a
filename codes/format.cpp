// The output formats: how each writes a table, and the words its tool
// reserves (made from the data files in codes/reserved/).
#include <algorithm>
#include <array>
#include <cstring>

#include "codes/format.h"
#include "codes/reserved_words.h"

namespace lcd {

// A code's text in one base, ready to copy: 16 bytes, size of them used.
struct NumberText {
  char text[16];
  std::size_t size;
};

using Shape = OutputFormat::Shape;

const std::vector<OutputFormat>& OutputFormats() {
  static const std::vector<OutputFormat> formats = [] {
    std::vector<OutputFormat> table = {
        {.name = "db",
         .description = "the program's own listing: DB lines in decimal (8051, NASM and the like)",
         .commentStart = ";",
         .labelEnd = ":",
         .dataPrefix = "   DB ",
         .separator = ",",
         .commentBefore = "   ",
         .numbers = NumberBase::Decimal,
         .glyphNumbers = NumberBase::Decimal,
         .tool = "nasm",
         .reserved = reserved::kNasmWords,
         .reservedNumbered = reserved::kNasmNumbered,
         .reservedFoldCase = true},
        {.name = "nasm",
         .description = "NASM: db lines in hexadecimal, glyph rows in binary",
         .commentStart = "; ",
         .labelEnd = ":",
         .dataPrefix = "    db ",
         .separator = ",",
         .commentBefore = "    ",
         .tool = "nasm",
         .reserved = reserved::kNasmWords,
         .reservedNumbered = reserved::kNasmNumbered,
         .reservedFoldCase = true},
        {.name = "avr",
         .description = "AVRA and the Atmel assembler: .db lines, odd lines padded to whole words",
         .commentStart = "; ",
         .labelEnd = ":",
         .dataPrefix = "    .db ",
         .separator = ",",
         .commentBefore = "    ",
         .padOddLines = true,
         .tool = "avra",
         .labelsFoldCase = true},
        {.name = "gas",
         .description = "GNU as of any target, avr-as too: .byte lines, C comments",
         .commentStart = "/* ",
         .commentEnd = " */",
         .labelEnd = ":",
         .dataPrefix = "    .byte ",
         .separator = ",",
         .commentBefore = "    ",
         .tool = "GNU as"},
        {.name = "pic",
         .description = "gpasm and MPASM: DT lines (RETLW tables), the label in column 1",
         .commentStart = "; ",
         .labelEnd = "",
         .dataPrefix = "    DT ",
         .separator = ",",
         .commentBefore = "    ",
         .glyphNumbers = NumberBase::BinaryQuoted,
         .tool = "gpasm",
         .reserved = reserved::kGpasmWords,
         .reservedFoldCase = true},
        {.name = "c",
         .description = "C: const uint8_t NAME[] = {...}; glyph rows a line each, drawn in "
                        "their comments (PROGMEM for AVR flash)",
         .shape = Shape::CArray,
         .commentStart = "/* ",
         .commentEnd = " */",
         .dataPrefix = "    ",
         .separator = ", ",
         .commentBefore = "  ",
         .glyphNumbers = NumberBase::Hex0x,
         .tool = "C",
         .reserved = reserved::kCWords},
        {.name = "arduino",
         .description = "Arduino: byte NAME[8] = {B01110, ...}; for createChar (texts as C arrays)",
         .shape = Shape::ArduinoArray,
         .commentStart = "// ",
         .dataPrefix = "  ",
         .separator = ", ",
         .commentBefore = "  ",
         .glyphNumbers = NumberBase::BinaryB,
         .textTables = false,
         .tool = "Arduino",
         .reserved = reserved::kArduinoWords,
         .reservedNumbered = reserved::kArduinoNumbered},
    };
    return table;
  }();
  return formats;
}

namespace {

std::string Number(unsigned value, NumberBase base) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  switch (base) {
    case NumberBase::Decimal:
      return std::to_string(value);
    case NumberBase::Hex0x:
      return std::string("0x") + kHex[(value >> 4) & 0xF] + kHex[value & 0xF];
    case NumberBase::Binary0b:
    case NumberBase::BinaryQuoted:
    case NumberBase::BinaryB: {
      const int width = value > 0x1F ? 8 : 5;  // a glyph row, or a whole byte
      std::string bits;
      for (int bit = width - 1; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
      if (base == NumberBase::BinaryQuoted) return "B'" + bits + "'";
      return (base == NumberBase::BinaryB ? "B" : "0b") + bits;
    }
  }
  return {};
}

using NumberTexts = std::array<NumberText, 256>;

const NumberTexts& NumbersIn(NumberBase base) {
  static const std::array<NumberTexts, 5> texts = [] {
    std::array<NumberTexts, 5> all{};
    for (std::size_t b = 0; b < all.size(); ++b) {
      for (unsigned value = 0; value < 256; ++value) {
        const std::string text = Number(value, static_cast<NumberBase>(b));
        text.copy(all[b][value].text, text.size());
        all[b][value].size = text.size();
      }
    }
    return all;
  }();
  return texts[static_cast<std::size_t>(base)];
}

// Each code's text followed by the format's separator, for the formats in
// their order, in their text base and their glyph base.
const NumberText* NumbersWithSeparator(const OutputFormat& format, bool glyph_rows) {
  static const std::vector<std::array<NumberTexts, 2>> texts = [] {
    std::vector<std::array<NumberTexts, 2>> all(OutputFormats().size());
    for (std::size_t f = 0; f < all.size(); ++f) {
      const OutputFormat& each = OutputFormats()[f];
      for (std::size_t glyph = 0; glyph < 2; ++glyph) {
        const NumberTexts& plain = NumbersIn(glyph != 0 ? each.glyphNumbers : each.numbers);
        for (std::size_t code = 0; code < 256; ++code) {
          NumberText& text = all[f][glyph][code];
          text = plain[code];
          each.separator.copy(text.text + text.size, each.separator.size());
          text.size += each.separator.size();
        }
      }
    }
    return all;
  }();
  const auto index = static_cast<std::size_t>(&format - OutputFormats().data());
  return texts[index][glyph_rows ? 1 : 0].data();
}

inline char* Copy(char* p, std::string_view text) {
  if (!text.empty()) std::memcpy(p, text.data(), text.size());  // an empty view may hold null
  return p + text.size();
}

// A glyph row's dots, "#" on and "." off.
std::string Dots(LcdCode row) {
  std::string dots;
  for (int bit = 4; bit >= 0; --bit) dots += (row >> bit) & 1 ? '#' : '.';
  return dots;
}

}  // namespace

const OutputFormat* FindOutputFormat(std::string_view name) {
  const auto& formats = OutputFormats();
  const auto found = std::find_if(formats.begin(), formats.end(),
                                  [&](const OutputFormat& f) { return f.name == name; });
  return found == formats.end() ? nullptr : &*found;
}

std::string OutputFormatNames() {
  std::string names;
  for (const OutputFormat& format : OutputFormats()) {
    names += (names.empty() ? "" : ", ") + std::string(format.name);
  }
  return names;
}

TableWriter::TableWriter(const OutputFormat& format, const WriteOptions& options,
                         const ListingSink& sink)
    : format_(format), options_(options), sink_(sink) {}

TableWriter::~TableWriter() = default;

char* TableWriter::CommentAt(char* p, std::string_view text) const {
  std::string_view start = format_.commentStart;
  if (text.empty() && format_.commentEnd.empty()) {
    while (start.ends_with(' ')) start.remove_suffix(1);  // an empty comment ends without a blank
  }
  p = Copy(p, start);
  char* const begin = p;
  p = Copy(p, text);
  if (!format_.commentEnd.empty()) {
    // A comment's text cannot end the comment early, nor open one inside it
    // (which C compilers warn of).
    for (char* at = begin; at + 1 < p; ++at) {
      if ((at[0] == '*' && at[1] == '/') || (at[0] == '/' && at[1] == '*')) at[1] = '?';
    }
  }
  return Copy(p, format_.commentEnd);
}

std::size_t TableWriter::CommentSize(std::string_view text) const {
  return format_.commentStart.size() + text.size() + format_.commentEnd.size();
}

char* TableWriter::Room(std::size_t size) {
  if (size_ + size > capacity_) {
    Flush();
    if (size > capacity_) {
      capacity_ = std::max(size, kPiece + 4096);
      buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
  }
  return buffer_.get() + size_;
}

void TableWriter::Put(std::string_view text) {
  size_ = static_cast<std::size_t>(Copy(Room(text.size()), text) - buffer_.get());
}

void TableWriter::PutComment(std::string_view text) {
  size_ = static_cast<std::size_t>(CommentAt(Room(CommentSize(text)), text) - buffer_.get());
}

void TableWriter::Comment(std::string_view text) {
  PutComment(text);
  Put("\n");
  Lines();
}

void TableWriter::Raw(std::string_view lines) {
  Put(lines);
  Lines();
}

void TableWriter::Begin(std::string_view header, std::string_view label, bool glyph_rows,
                        std::size_t rows, std::size_t bytes) {
  glyph_rows_ = glyph_rows;
  numbers_ = NumbersIn(glyph_rows ? format_.glyphNumbers : format_.numbers).data();
  separated_ = NumbersWithSeparator(format_, glyph_rows);
  Comment(header);
  if (format_.shape == Shape::Listing) {
    Put(label);
    Put(format_.labelEnd);
    Put("\n");
    return;
  }
  // "const uint8_t NAME[16] PROGMEM = {", "byte NAME[8] = {" or, for a
  // bank, "byte NAME[8][8] = {".
  const bool arduino = format_.shape == Shape::ArduinoArray;
  nested_ = arduino && rows > 1;
  Put(arduino ? "byte " : "const uint8_t ");
  Put(label);
  Put("[");
  Put(std::to_string(nested_ ? rows : bytes));
  Put("]");
  if (nested_) Put("[8]");
  if (!arduino && options_.progmem) Put(" PROGMEM");
  Put(" = {\n");
}

void TableWriter::Row(std::span<const LcdCode> bytes, std::string_view comment) {
  const bool listing = format_.shape == Shape::Listing;
  if (bytes.empty()) {
    if (listing) {
      std::string note = "(";
      note.append(comment).append(": no bytes)");
      Comment(note);
    } else {
      Put(format_.dataPrefix);
      PutComment(comment);
      Put("\n");
    }
    return;
  }
  if (format_.shape == Shape::CArray && glyph_rows_) {
    // A glyph a row at a time, each drawn in its comment.
    Put(format_.dataPrefix);
    PutComment(comment);
    Put("\n");
    for (const LcdCode row : bytes) {
      Put(format_.dataPrefix);
      Put({numbers_[row].text, numbers_[row].size});
      Put(",");
      Put(format_.commentBefore);
      PutComment(Dots(row));
      Put("\n");
    }
    Lines();
    return;
  }
  // The common row, written straight into the buffer.
  char* p = Room(format_.dataPrefix.size() + 2 +
                 (bytes.size() + 1) * (format_.separator.size() + sizeof(NumberText::text)) + 1 +
                 format_.commentBefore.size() + CommentSize(comment) + 1);
  p = Copy(p, format_.dataPrefix);
  if (nested_) *p++ = '{';
  for (const LcdCode byte : bytes) {
    const NumberText& number = separated_[byte];
    std::memcpy(p, number.text, sizeof number.text);
    p += number.size;
  }
  p -= format_.separator.size();  // none after the last
  if (format_.padOddLines && bytes.size() % 2 == 1) {
    p = Copy(p, format_.separator);
    p = Copy(p, {numbers_[0].text, numbers_[0].size});
  }
  if (nested_) *p++ = '}';
  if (!listing) *p++ = ',';
  p = Copy(p, format_.commentBefore);
  p = CommentAt(p, comment);
  *p++ = '\n';
  size_ = static_cast<std::size_t>(p - buffer_.get());
  Lines();
}

void TableWriter::End() {
  if (format_.shape != Shape::Listing) Put("};\n");
  Lines();
}

void TableWriter::Lines() {
  if (size_ >= kPiece) Flush();
}

void TableWriter::Flush() {
  if (size_ == 0) return;
  sink_({buffer_.get(), size_});
  size_ = 0;
}

std::string CommentLine(const OutputFormat& format, std::string_view text) {
  std::string out;
  const ListingSink sink = [&](std::string_view lines) { out.append(lines); };
  TableWriter writer(format, {}, sink);
  writer.Comment(text);
  writer.Flush();
  return out;
}

std::string WriteTable(const Table& table, const OutputFormat& format,
                       const WriteOptions& options) {
  std::string out;
  const ListingSink sink = [&](std::string_view lines) { out.append(lines); };
  TableWriter writer(format, options, sink);
  std::size_t bytes = 0;
  for (const TableRow& row : table.rows) bytes += row.bytes.size();
  writer.Begin(table.header, table.label, table.glyphRows, table.rows.size(), bytes);
  for (const TableRow& row : table.rows) writer.Row(row.bytes, row.comment);
  writer.End();
  writer.Flush();
  return out;
}

}  // namespace lcd
