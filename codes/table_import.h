// The glyph tables of a source file, as this program writes them in any of
// its formats and as people write them by hand: DB, .db, .byte, DT lines
// and C arrays; decimal, 0x1F, 0x1Fu, $1F, 1Fh, H'1F', 0b11111, 11111b,
// B11111, B'11111', D'31'. A file holds tables among its code: each label
// with the data lines under it is a table, and a table of glyph rows (eight
// values 0 to 31 a glyph, or a screen's entries of 0x40 | slot · 8 and eight
// rows after their count) is one that import can take. The file is read
// piece by piece, so that a large one needs little memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codes/message.h"

namespace lcd {

// Why the values under a label are no glyph rows: the first item that is
// not one, on its line.
struct TableProblem {
  enum class Kind {
    NotANumber,         // item: a name, a string, an expression, 0x, 12G
    Signed,             // item: a number after a unary -, ~ or +
    MoreThanAByte,      // item, value
    MoreThanAGlyphRow,  // item, value: more than 31
    PartOfAGlyph,       // value: the rows of the last glyph, 1 to 7
    NoGlyphs,           // a screen's table that loads none
  };
  Kind kind = Kind::NotANumber;
  int line = 0;  // 1-based
  std::string item;
  unsigned value = 0;
};

// A table of the file: a label and the data lines under it, with only
// blank and comment lines between them; code or a directive ends it.
struct SourceTable {
  std::string label;  // empty for data lines with no label before them
  int line = 0;       // of its label, or of its first data line
  std::size_t glyphs = 0;
  bool addressed = false;               // a count, then each glyph's slot and rows
  std::optional<TableProblem> problem;  // why it holds no glyph rows
};

// One glyph of a table, and the slot an addressed table loads it into.
struct TableGlyph {
  std::array<std::uint8_t, 8> rows{};
  int slot = -1;  // -1: the next slot, in the table's order
};

struct ImportedTable {
  SourceTable table;
  std::vector<TableGlyph> glyphs;
};

// Why no table was taken.
struct ImportFailure {
  enum class Kind {
    NoGlyphTable,   // refused: the first table read, when there was one
    SeveralTables,  // tables: the tables of glyph rows, none named
    NoSuchLabel,    // label; tables: the tables of glyph rows
    NotGlyphRows,   // refused: the table named, and its problem
  };
  Kind kind = Kind::NoGlyphTable;
  std::string label;
  std::vector<SourceTable> tables;
  std::optional<SourceTable> refused;
};

using ImportResult = std::variant<ImportedTable, ImportFailure>;

// Reads a file's tables as its bytes come, and takes the one asked for: the
// table under label, or, with none given, the only table of glyph rows.
class GlyphTableReader {
 public:
  explicit GlyphTableReader(std::string label = {});

  // The file's next bytes, cut anywhere.
  void Read(std::string_view bytes);
  // The end of the file.
  ImportResult Finish();

 private:
  // The table being read.
  struct Run {
    bool open = false;
    std::string label;
    int line = 0;
    std::size_t count = 0;                     // values
    std::vector<std::uint8_t> values;          // while they may be the table taken
    std::vector<std::uint16_t> values_a_line;  // while it may be a screen's
    std::optional<TableProblem> problem;       // an item that is no byte
    std::optional<TableProblem> over_row;      // the first value over 31
    int glyph_line = 0;                        // where the last glyph begins
    bool keep = false;                         // the table taken if it is one
  };

  void Line(std::string_view line);
  void Start(std::string_view label, int line);
  void End();
  // The items of a data line from at; in a C array, its braces too.
  void Items(std::string_view line, std::size_t at);
  void Item(std::string_view item);
  void Value(unsigned value, std::string_view item);

  std::string wanted_;
  std::string partial_;  // a line not yet ended
  int line_ = 0;
  bool in_comment_ = false;  // inside /* */
  int braces_ = 0;           // inside a C array's initializer
  std::string declared_;     // a C array declared, its "{" still to come
  Run run_;

  std::vector<SourceTable> glyph_tables_;
  std::optional<SourceTable> first_refused_;
  std::optional<ImportedTable> taken_;
  std::optional<SourceTable> named_;  // the table under the label asked for
};

// The same for a whole text.
ImportResult ReadGlyphTable(std::string_view text, std::string label = {});

// What a problem and a failure say, for the front ends to word: a table that
// refused without a label is its problem alone.
Message MessageOf(const TableProblem& problem);
Message MessageOf(const ImportFailure& failure);

}  // namespace lcd
