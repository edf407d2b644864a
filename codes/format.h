// Output formats: how a table is written for one assembler or compiler, and
// which labels its tool takes.
//
// The format "db" is the program's own listing (";comment", "LABEL:",
// "   DB 072,101   ;text"), written by the generators of codes/listing.h and
// glyph/glyph_table.h to the byte. Every other format writes the same bytes
// in its dialect from a Table, or row by row through a TableWriter.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codes/lcd_codes.h"
#include "codes/listing.h"
#include "codes/message.h"
#include "codes/text_buffer.h"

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

// Words a tool reserves that are numbered: "xmm" 0 to 31 is xmm0 … xmm31.
struct NumberedWords {
  std::string_view stem;
  int first = 0;
  int last = 0;
  std::string_view suffix = {};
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
  // The tool that reads the output, for messages, and the words it keeps
  // for itself, which no label may be; foldsCase: it reads words without
  // regard to case, and two labels that differ only in case are one.
  std::string_view tool = {};
  std::span<const std::string_view> reserved = {};
  std::span<const NumberedWords> reservedNumbered = {};
  bool reservedFoldCase = false;  // the reserved words in any case
  bool labelsFoldCase = false;    // Tbl and TBL are one label
  // Its place in OutputFormats(), which the table sets: the writers find
  // what they keep for a format by it.
  std::size_t index = 0;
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

// What a source file of tables in format needs before them: for C, the
// header of uint8_t and, with PROGMEM, avr-libc's header of it, included
// only where the compiler targets AVR (a host build defines PROGMEM itself);
// nothing for the others.
std::string SourcePrologue(const OutputFormat& format, const WriteOptions& options);

// Writes tables in a format, row by row, to a sink, in pieces of whole lines
// of a few dozen kilobytes: a table of megabytes is never held whole.
class TableWriter {
 public:
  TableWriter(const OutputFormat& format, const WriteOptions& options, const ListingSink& sink);
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // The header comment and the label or declaration of a table of rows
  // rows and bytes bytes in all (C declares its size, an Arduino bank is an
  // array of glyphs). C has no array of no bytes: such a table is declared
  // by a comment alone, as an assembler's label of no data is.
  void Begin(std::string_view header, std::string_view label, bool glyph_rows, std::size_t rows,
             std::size_t bytes);
  // One data line; comment is echoed already (CommentEcho).
  void Row(std::span<const LcdCode> bytes, std::string_view comment);
  // Row of eight bytes, the array's; star_or_slash false where the caller
  // knows that comment holds neither "*" nor "/". Inline, in the library's
  // own codes/table_row.h: only the library calls it.
  inline void RowOfEight(std::span<const LcdCode, 8> bytes, std::string_view comment,
                         bool star_or_slash = true);
  // The end of the table.
  void End();
  // A comment line of its own.
  void Comment(std::string_view text);
  // Text as it is, whole lines.
  void Raw(std::string_view lines);
  // Hands what is written so far to the sink.
  void Flush();

  static constexpr std::size_t kPiece = std::size_t{1} << 16;

 private:
  // Each code's text in a base.
  using Numbers = std::array<SmallText<16>, 256>;

  // The start of a comment with text, or of an empty one (without its
  // blank).
  std::string_view CommentStart(bool empty) const;
  // A comment's text: in comments that end, "*/" and "/*" are written "*?"
  // and "/?" (star_or_slash false: text holds neither "*" nor "/").
  inline void PutCommentText(TextBuffer::Cursor& out, std::string_view text,
                             bool star_or_slash = true) const;
  void PutComment(TextBuffer::Cursor& out, std::string_view text) const;
  std::size_t CommentSize(std::string_view text) const;
  void Put(std::string_view text);
  void Lay();  // the pieces of the table's data lines
  // The common data line.
  template <std::size_t Count>
  void PutRow(std::span<const LcdCode, Count> bytes, std::string_view comment,
              bool star_or_slash = true);
  inline void Lines();

  const OutputFormat& format_;
  WriteOptions options_;
  const ListingSink& sink_;
  TextBuffer buffer_;  // what is written and not yet handed on
  bool glyph_rows_ = false;
  bool nested_ = false;
  bool declared_ = false;               // an array's "{" written, its "};" to come
  const Numbers* numbers_ = nullptr;    // each code's text in the table's base
  const Numbers* separated_ = nullptr;  // the same, each followed by the separator
  std::size_t same_width_ = 0;          // of each of them, when they are all as wide
  // The pieces of a data line around its codes and its comment's text: its
  // start, what stands between the codes and the text (of a comment with
  // text, and of one without), and its end.
  SmallText<16> line_start_;
  SmallText<32> before_text_;
  SmallText<32> before_no_text_;
  SmallText<16> line_end_;
};

// table in format, every line ended by "\n". Not for "db", whose listings
// the generators write.
std::string WriteTable(const Table& table, const OutputFormat& format,
                       const WriteOptions& options = {});

// A comment line of the format: its start, text and end.
std::string CommentLine(const OutputFormat& format, std::string_view text);

// The longest label the program writes.
inline constexpr std::size_t kMaxLabelLength = 64;

// Whether name has the shape of a label in every format: a letter or "_",
// then letters, digits and "_", at most kMaxLabelLength characters.
bool IsTableLabel(std::string_view name);

// Why name cannot label a table in format: not the shape of a label, too
// long, or a word the format's tool reserves; nothing when it can.
std::optional<Message> LabelProblem(const OutputFormat& format, std::string_view name);

// Whether the format's tool takes a and b for one label.
bool SameLabel(const OutputFormat& format, std::string_view a, std::string_view b);

// Labels as the format's tool tells them apart, gathered one by one: Add
// gives the index of the earlier label that the tool takes the new one for,
// if any. A hash of each, for projects of many thousand tables.
class LabelSet {
 public:
  explicit LabelSet(const OutputFormat& format) : fold_(format.labelsFoldCase) {}
  std::optional<std::size_t> Add(std::string_view label);
  // Room for count labels, so that the set does not grow as they come.
  void Reserve(std::size_t count) { seen_.reserve(count); }

 private:
  bool fold_;
  std::unordered_map<std::string, std::size_t> seen_;
};

// The first problem among the labels of one output: one that cannot be a
// label (LabelProblem), or one that repeats an earlier one; nothing when
// all of them can stand together.
std::optional<Message> LabelsProblem(const OutputFormat& format,
                                     const std::vector<std::string>& labels);

}  // namespace lcd
