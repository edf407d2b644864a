// The tables a firmware takes from the program, each of its kind, in any
// output format and under any label.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/format.h"
#include "codes/listing.h"
#include "display/bank.h"
#include "glyph/glyph.h"

namespace lcd {

enum class TableKind { TwoLine, RunningLine, Array, Glyph, Cgram };

// What a kind of table is: the one place for its names and its texts.
struct KindInfo {
  TableKind kind;
  std::string_view name;    // "two-line": the project file's kind and the command's name
  std::string_view label;   // the label when none is given
  std::string_view header;  // the header comment's words
  std::size_t texts;        // 2 strings, 1 text, or none (glyph, cgram)
  std::size_t shortest;     // the characters a text is expected to have
  std::size_t longest;
  std::string_view key;  // the project file's key for its content
  int page;              // the window's page that shows it, -1 none
};

std::span<const KindInfo> TableKinds();
const KindInfo& Kind(TableKind kind);

// "two-line", "running-line", "array", "glyph", "cgram" and back.
std::string_view TableKindName(TableKind kind);
std::optional<TableKind> ParseTableKind(std::string_view name);

// The label a kind's table has when none is given.
std::string_view DefaultLabel(TableKind kind);

// What a kind's i-th text is in messages: its first string, its text.
Message TextName(TableKind kind, std::size_t i);

// What one table is made of: its texts (two for the string tables, one for
// the array), or its glyph, or the bank.
struct TableSource {
  TableKind kind = TableKind::TwoLine;
  std::string label;  // empty: DefaultLabel
  std::vector<std::string> texts;
  Glyph glyph;
  CharacterBank bank{};

  friend bool operator==(const TableSource&, const TableSource&) = default;
};

// The label the table is written under.
std::string LabelOf(const TableSource& source);

// How tables are written.
struct TableSettings {
  const OutputFormat* format = nullptr;  // null: "db"
  TextOptions text;
  WriteOptions write;
};

// What writing a table found in its texts.
struct TableFacts {
  std::vector<FieldStatus> statuses;   // one per text
  std::vector<StringFacts> facts;      // one per text
  std::vector<std::string> codeLists;  // the two-line table's
};

struct WrittenTable : TableFacts {
  std::string text;  // every line ended by "\n"
};

// The format a kind is written in when format is chosen: a format that
// writes glyphs only (arduino) leaves the text tables to C arrays, which
// its compiler takes as well.
const OutputFormat& FormatFor(const OutputFormat& format, TableKind kind);

// The table in the settings' format (FormatFor). In "db" it is what the
// listing generators write, to the byte, under its label.
WrittenTable MakeTable(const TableSource& source, const TableSettings& settings);

// The same, written to sink as it is made: an array of megabytes is never
// held whole in any format.
TableFacts WriteTableTo(const TableSource& source, const TableSettings& settings,
                        const ListingSink& sink);

// The bytes a table holds, row by row, as the formats write them (the
// string tables' texts, the array's groups with their filler, glyph rows).
Table TableOf(const TableSource& source, const TextOptions& options);

// Glyphs to load into given slots, each with its comment: what a screen
// loads, or the user characters of a big font or bar that the screens place
// away from slot 0.
struct SlotLoad {
  int slot = 0;
  Glyph glyph;
  std::string comment;  // echoed already (CommentEcho)
};
struct SlotLoads {
  std::string header;
  std::string label;
  std::vector<SlotLoad> loads;
};

// Their table, written with writer: a count, then each glyph as its CGRAM
// address 0x40 | slot · 8 and its eight rows.
void WriteSlotLoads(TableWriter& writer, const SlotLoads& loads);

// The same for arduino, in the order given: an array of {slot, rows}
// records, each one createChar(slot, rows), the array's size their count.
// Never empty: C has no array of none.
std::string WriteSlotRecords(const SlotLoads& loads);

// A string that is not as expected, or a letter the plan found no slot for.
struct Flag {
  std::string table;  // the table's label; empty for the plan and the screens
  Message what;       // its second string, the plan, a screen
  Message reason;     // 7 characters, 8 expected

  friend bool operator==(const Flag&, const Flag&) = default;
};

// Why a string of a kind's table has its status: a character without a
// display code, or its length; nothing for Normal.
std::optional<Message> StatusMessage(FieldStatus status, const StringFacts& facts,
                                     const KindInfo& kind);

}  // namespace lcd
