#include "codes/format.h"

#include <algorithm>

namespace lcd {
namespace {

using Shape = OutputFormat::Shape;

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
      std::string bits;
      for (int bit = 4; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
      if (value > 0x1F) {  // not a glyph row: all eight bits
        bits.clear();
        for (int bit = 7; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
      }
      if (base == NumberBase::BinaryQuoted) return "B'" + bits + "'";
      return (base == NumberBase::BinaryB ? "B" : "0b") + bits;
    }
  }
  return {};
}

// A comment's text that cannot end the comment early.
std::string CommentText(const OutputFormat& format, std::string_view text) {
  std::string safe(text);
  if (format.commentEnd.empty()) return safe;
  for (std::size_t at = safe.find("*/"); at != std::string::npos; at = safe.find("*/", at)) {
    safe[at + 1] = '?';
  }
  return safe;
}

// A comment; an empty one ends without a blank.
std::string Comment(const OutputFormat& format, std::string_view text) {
  std::string comment =
      std::string(format.commentStart) + CommentText(format, text) + std::string(format.commentEnd);
  if (text.empty() && format.commentEnd.empty()) {
    while (comment.ends_with(' ')) comment.pop_back();
  }
  return comment;
}

std::string Bytes(const OutputFormat& format, const Table& table, const TableRow& row) {
  const NumberBase base = table.glyphRows ? format.glyphNumbers : format.numbers;
  std::string bytes;
  for (std::size_t i = 0; i < row.bytes.size(); ++i) {
    if (i > 0) bytes += format.separator;
    bytes += Number(row.bytes[i], base);
  }
  if (format.padOddLines && row.bytes.size() % 2 == 1) {
    bytes += std::string(format.separator) + Number(0, base);
  }
  return bytes;
}

std::string WriteListing(const Table& table, const OutputFormat& format) {
  std::string out = CommentLine(format, table.header);
  out += table.label + std::string(format.labelEnd) + "\n";
  for (const TableRow& row : table.rows) {
    if (row.bytes.empty()) {
      std::string note = "(";
      note.append(row.comment).append(": no bytes)");
      out += CommentLine(format, note);
      continue;
    }
    out += std::string(format.dataPrefix) + Bytes(format, table, row);
    out += std::string(format.commentBefore) + Comment(format, row.comment) + "\n";
  }
  return out;
}

std::string WriteCArray(const Table& table, const OutputFormat& format,
                        const WriteOptions& options) {
  std::string out = CommentLine(format, table.header);
  const bool arduino = format.shape == Shape::ArduinoArray;
  const bool nested = arduino && table.rows.size() > 1;  // a bank: one array per character
  std::size_t count = 0;
  for (const TableRow& row : table.rows) count += row.bytes.size();
  // The declaration: "byte NAME[8] = {", "byte NAME[8][8] = {" or
  // "const uint8_t NAME[16] PROGMEM = {".
  out.append(arduino ? "byte " : "const uint8_t ").append(table.label);
  out.append("[").append(std::to_string(nested ? table.rows.size() : count)).append("]");
  if (nested) out.append("[8]");
  if (!arduino && options.progmem) out.append(" PROGMEM");
  out.append(" = {\n");
  for (const TableRow& row : table.rows) {
    const std::string comment = Comment(format, row.comment);
    if (row.bytes.empty()) {
      out += std::string(format.dataPrefix) + comment + "\n";
      continue;
    }
    std::string bytes = Bytes(format, table, row);
    if (nested) bytes = std::string("{").append(bytes).append("}");
    out += std::string(format.dataPrefix) + bytes + "," + std::string(format.commentBefore) +
           comment + "\n";
  }
  return out + "};\n";
}

}  // namespace

const std::vector<OutputFormat>& OutputFormats() {
  static const std::vector<OutputFormat> formats = {
      {.name = "db",
       .description = "the program's own listing: DB lines in decimal (8051, NASM and the like)",
       .commentStart = ";",
       .labelEnd = ":",
       .dataPrefix = "   DB ",
       .separator = ",",
       .commentBefore = "   ",
       .numbers = NumberBase::Decimal,
       .glyphNumbers = NumberBase::Decimal},
      {.name = "nasm",
       .description = "NASM: db lines in hexadecimal, glyph rows in binary",
       .commentStart = "; ",
       .labelEnd = ":",
       .dataPrefix = "    db ",
       .separator = ",",
       .commentBefore = "    "},
      {.name = "avr",
       .description = "AVRA and the Atmel assembler: .db lines, odd lines padded to whole words",
       .commentStart = "; ",
       .labelEnd = ":",
       .dataPrefix = "    .db ",
       .separator = ",",
       .commentBefore = "    ",
       .padOddLines = true},
      {.name = "gas",
       .description = "GNU as of any target, avr-as too: .byte lines, C comments",
       .commentStart = "/* ",
       .commentEnd = " */",
       .labelEnd = ":",
       .dataPrefix = "    .byte ",
       .separator = ",",
       .commentBefore = "    "},
      {.name = "pic",
       .description = "gpasm and MPASM: DT lines (RETLW tables), the label in column 1",
       .commentStart = "; ",
       .labelEnd = "",
       .dataPrefix = "    DT ",
       .separator = ",",
       .commentBefore = "    ",
       .glyphNumbers = NumberBase::BinaryQuoted},
      {.name = "c",
       .description = "C: const uint8_t NAME[] = {...}; (with --progmem for AVR flash)",
       .shape = Shape::CArray,
       .commentStart = "/* ",
       .commentEnd = " */",
       .dataPrefix = "    ",
       .separator = ", ",
       .commentBefore = "  "},
      {.name = "arduino",
       .description = "Arduino, glyphs only: byte NAME[8] = {B01110, ...}; for createChar",
       .shape = Shape::ArduinoArray,
       .commentStart = "// ",
       .dataPrefix = "  ",
       .separator = ", ",
       .commentBefore = "  ",
       .glyphNumbers = NumberBase::BinaryB,
       .textTables = false},
  };
  return formats;
}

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

std::string CommentLine(const OutputFormat& format, std::string_view text) {
  return Comment(format, text) + "\n";
}

std::string WriteTable(const Table& table, const OutputFormat& format,
                       const WriteOptions& options) {
  if (format.shape == Shape::Listing) return WriteListing(table, format);
  return WriteCArray(table, format, options);
}

bool IsTableLabel(std::string_view name) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (name.empty() || !letter(name[0]) || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

}  // namespace lcd
