// Output formats: how a table is written for one assembler or compiler.
//
// The format "db" is the program's own listing (";comment", "LABEL:",
// "   DB 072,101   ;text"), written by the generators of codes/listing.h and
// glyph/glyph_table.h to the byte. Every other format writes the same bytes
// in its dialect from a Table: the table's header, its label and its rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codes/lcd_codes.h"

namespace lcd {

// One data line: its bytes, and the text its comment repeats (already in
// the form the listings echo: NFC, characters that break a line as "?").
struct TableRow {
  std::vector<LcdCode> bytes;
  std::string comment;
};

// A table in no dialect.
struct Table {
  std::string header;  // the header comment's words
  std::string label;   // the table's name, without ":"
  std::vector<TableRow> rows;
  bool glyphRows = false;  // row values of 5 × 8 glyphs: binary where the dialect writes it
};

enum class NumberBase {
  Decimal,       // 72
  Hex0x,         // 0x48
  Binary0b,      // 0b01000
  BinaryQuoted,  // B'01000' (MPASM, gpasm)
  BinaryB,       // B01000 (Arduino's binary.h)
};

// How a format writes a table.
struct OutputFormat {
  std::string_view name = {};
  std::string_view description = {};
  enum class Shape { Listing, CArray, ArduinoArray } shape = Shape::Listing;
  std::string_view commentStart = {};   // "; " or "/* " or "// "
  std::string_view commentEnd = {};     // "" or " */"
  std::string_view labelEnd = {};       // ":" after the label, or nothing
  std::string_view dataPrefix = {};     // "    .db " …; in C the indentation
  std::string_view separator = {};      // between bytes
  std::string_view commentBefore = {};  // between a data line's bytes and its comment
  NumberBase numbers = NumberBase::Hex0x;
  NumberBase glyphNumbers = NumberBase::Binary0b;
  bool padOddLines = false;  // a line of an odd number of bytes gets a 0 (program words)
  bool textTables = true;    // false: writes glyph tables only
};

// The formats, in the order the help and the window list them; "db" first.
const std::vector<OutputFormat>& OutputFormats();
const OutputFormat* FindOutputFormat(std::string_view name);
inline constexpr std::string_view kDefaultFormat = "db";

// The comma-separated names, for messages and help.
std::string OutputFormatNames();

// Options of the C formats.
struct WriteOptions {
  bool progmem = false;  // const uint8_t NAME[] PROGMEM: the table stays in AVR flash
};

// table in format, every line ended by "\n". Not for "db".
std::string WriteTable(const Table& table, const OutputFormat& format,
                       const WriteOptions& options = {});

// A comment line of the format: its start, text and end.
std::string CommentLine(const OutputFormat& format, std::string_view text);

// Whether name can label a table in every format: a letter or "_", then
// letters, digits and "_".
bool IsTableLabel(std::string_view name);

}  // namespace lcd
