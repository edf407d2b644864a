// The tables a firmware takes from the program, each of its kind, in any
// output format and under any label.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/format.h"
#include "codes/listing.h"
#include "display/bank.h"
#include "glyph/glyph.h"

namespace lcd {

enum class TableKind { TwoLine, RunningLine, Array, Glyph, Cgram };

// "two-line", "running-line", "array", "glyph", "cgram" and back.
std::string_view TableKindName(TableKind kind);
std::optional<TableKind> ParseTableKind(std::string_view name);

// The label a kind's table has when none is given.
std::string_view DefaultLabel(TableKind kind);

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

// How tables are written.
struct TableSettings {
  const OutputFormat* format = nullptr;  // null: "db"
  TextOptions text;
  WriteOptions write;
};

struct WrittenTable {
  std::string text;                    // every line ended by "\n"
  std::vector<FieldStatus> statuses;   // one per text
  std::vector<StringFacts> facts;      // one per text
  std::vector<std::string> codeLists;  // the two-line table's
};

// The table in the settings' format. In "db" with its default label it is
// what the listing generators write, to the byte. False for a format that
// does not write this kind (arduino writes glyphs only).
bool FormatWrites(const OutputFormat& format, TableKind kind);
WrittenTable MakeTable(const TableSource& source, const TableSettings& settings);

// The bytes a table holds, row by row, as the formats write them (the
// string tables' texts, the array's groups with their filler, glyph rows).
Table TableOf(const TableSource& source, const TextOptions& options);

}  // namespace lcd
