#include "display/art.h"

#include <vector>

#include "codes/table_import.h"
#include "glyph/glyph_table.h"

namespace lcd {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  for (std::size_t begin = 0;;) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return lines;
}

std::string_view TrimTrailingBlanks(std::string_view line) {
  const std::size_t end = line.find_last_not_of(" \t\r");
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

}  // namespace

std::variant<Glyph, InputError> ParseGlyphArt(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  constexpr auto kRows = static_cast<std::size_t>(kGlyphRows);
  const std::string rows = std::to_string(kRows);
  if (lines.size() > kRows) {
    return InputError{"line " + std::to_string(kRows + 1) + " is one too many (" + rows +
                      " lines expected)"};
  }
  if (lines.size() < kRows) {
    return InputError{"line " + std::to_string(lines.size() + 1) + " is missing (" + rows +
                      " lines expected)"};
  }
  Glyph glyph;
  for (int row = 0; row < kGlyphRows; ++row) {
    const std::string_view line = TrimTrailingBlanks(lines[static_cast<std::size_t>(row)]);
    const std::string where = "line " + std::to_string(row + 1) + ": ";
    for (std::size_t column = 0; column < line.size() && column < kGlyphColumns; ++column) {
      const char cell = line[column];
      if (cell != '#' && cell != '.') {
        return InputError{where + "column " + std::to_string(column + 1) +
                          " is neither '#' nor '.'"};
      }
      glyph.Set(row, static_cast<int>(column), cell == '#' ? CellColour::Black : CellColour::White);
    }
    if (line.size() != kGlyphColumns) {
      return InputError{where + std::to_string(line.size()) + " cells, " +
                        std::to_string(kGlyphColumns) + " expected"};
    }
  }
  return glyph;
}

std::variant<CharacterBank, InputError> ParseBankArt(std::string_view text) {
  // Blocks of lines that are not blank.
  std::vector<std::string> blocks;
  bool in_block = false;
  for (const std::string_view line : SplitLines(text)) {
    if (TrimTrailingBlanks(line).empty()) {
      in_block = false;
      continue;
    }
    if (!in_block) blocks.emplace_back();
    in_block = true;
    blocks.back().append(line).push_back('\n');
  }
  if (blocks.size() != kUserCharacters) {
    return InputError{std::to_string(blocks.size()) + " glyphs, " +
                      std::to_string(kUserCharacters) + " expected (separated by blank lines)"};
  }
  CharacterBank bank;
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    auto glyph = ParseGlyphArt(blocks[slot]);
    if (auto* error = std::get_if<InputError>(&glyph)) {
      return InputError{"glyph " + std::to_string(slot) + ": " + error->message};
    }
    bank[slot] = std::get<Glyph>(glyph);
  }
  return bank;
}

std::vector<Glyph> GlyphsOf(const ImportedTable& table) {
  std::vector<Glyph> glyphs;
  for (const TableGlyph& glyph : table.glyphs) glyphs.push_back(GlyphFromRows(glyph.rows));
  return glyphs;
}

CharacterBank BankOf(const ImportedTable& table) {
  if (!table.table.addressed) return BankFrom(GlyphsOf(table));
  CharacterBank bank{};
  for (const TableGlyph& glyph : table.glyphs) {
    bank[static_cast<std::size_t>(glyph.slot)] = GlyphFromRows(glyph.rows);
  }
  return bank;
}

namespace {

std::string ProblemText(const TableProblem& problem) {
  const std::string line = "line " + std::to_string(problem.line) + ": ";
  switch (problem.kind) {
    case TableProblem::Kind::NotANumber:
      return line + "'" + problem.item + "' is not a number";
    case TableProblem::Kind::Signed:
      return line + "'" + problem.item + "': a sign or '~' before a row is not read";
    case TableProblem::Kind::MoreThanAByte:
      return line + problem.item + " is more than a byte";
    case TableProblem::Kind::MoreThanAGlyphRow:
      return line + std::to_string(problem.value) + " is more than a glyph row (0 to 31)";
    case TableProblem::Kind::PartOfAGlyph:
      return line + "the last glyph has " + std::to_string(problem.value) + " of its 8 rows";
    case TableProblem::Kind::NoGlyphs:
      return line + "the table loads no glyph";
  }
  return line;
}

std::string TablesText(const std::vector<SourceTable>& tables) {
  std::string text;
  for (const SourceTable& table : tables) {
    if (!text.empty()) text += "; ";
    text += (table.label.empty() ? "(no label)" : table.label) + " at line " +
            std::to_string(table.line);
  }
  return text;
}

std::string FailureText(const ImportFailure& failure) {
  switch (failure.kind) {
    case ImportFailure::Kind::NoGlyphTable:
      if (!failure.refused) return "no values: a table of glyph rows expected";
      if (failure.refused->label.empty()) return ProblemText(*failure.refused->problem);
      return "no table of glyph rows (" + failure.refused->label + ": " +
             ProblemText(*failure.refused->problem) + ")";
    case ImportFailure::Kind::SeveralTables:
      return std::to_string(failure.tables.size()) +
             " tables of glyph rows: " + TablesText(failure.tables);
    case ImportFailure::Kind::NoSuchLabel:
      return "no table '" + failure.label + "' of glyph rows";
    case ImportFailure::Kind::NotGlyphRows:
      return failure.label + ": " + ProblemText(*failure.refused->problem);
  }
  return {};
}

}  // namespace

std::variant<std::vector<Glyph>, InputError> ImportGlyphs(std::string_view text) {
  const ImportResult result = ReadGlyphTable(text);
  if (const auto* failure = std::get_if<ImportFailure>(&result)) {
    return InputError{FailureText(*failure)};
  }
  return GlyphsOf(std::get<ImportedTable>(result));
}

std::string GlyphArt(const Glyph& glyph) {
  std::string art;
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      art += glyph.At(row, column) == CellColour::Black ? '#' : '.';
    }
    art += '\n';
  }
  return art;
}

std::string BankArt(const CharacterBank& bank) {
  std::string art;
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    if (slot > 0) art += '\n';
    art += GlyphArt(bank[slot]);
  }
  return art;
}

}  // namespace lcd
