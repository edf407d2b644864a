/*
 * Turns drawn text or an imported table into glyphs, and glyphs back into text. Text is cut into
 * lines, a bank's lines are gathered into blocks at the blank ones, and each block goes through
 * the same reader as a single glyph, whose error is then wrapped with the slot. Imported rows
 * become glyphs in a list or in slots.
 */
#include "display/art.h"

#include <vector>

#include "codes/table_import.h"
#include "glyph/glyph_table.h"

namespace lcd {
namespace {

// The views point into text, which must outlive them. One final line break is dropped first, so
// "a\n" gives one line, "a\n\n" two and "\n" alone none.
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
  if (lines.size() > kRows) return InputError{Say(MessageKind::ArtLineTooMany, kRows + 1)};
  if (lines.size() < kRows) {
    return InputError{Say(MessageKind::ArtLineMissing, lines.size() + 1)};
  }
  Glyph glyph;
  for (int row = 0; row < kGlyphRows; ++row) {
    const std::string_view line = TrimTrailingBlanks(lines[static_cast<std::size_t>(row)]);
    // The scan stops after column 5, so "##x" fails on its third cell but "#####x" on its count of
    // 6.
    for (std::size_t column = 0; column < line.size() && column < kGlyphColumns; ++column) {
      const char cell = line[column];
      if (cell != '#' && cell != '.') {
        return InputError{Say(MessageKind::ArtNotACell, row + 1, column + 1)};
      }
      glyph.Set(row, static_cast<int>(column), cell == '#' ? CellColour::Black : CellColour::White);
    }
    if (line.size() != kGlyphColumns) {
      return InputError{Say(MessageKind::ArtCellCount, row + 1, line.size())};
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
    // Kept untrimmed, since ParseGlyphArt trims each line and drops the last break. Its line
    // numbers count from the block's first line.
    blocks.back().append(line).push_back('\n');
  }
  // Checked before the loop so that blocks[slot] exists for each slot. Two glyphs with no blank
  // line between them make one block, so eight drawn that way count as 7.
  if (blocks.size() != kUserCharacters) {
    return InputError{Say(MessageKind::BankGlyphCount, blocks.size())};
  }
  CharacterBank bank;
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    auto glyph = ParseGlyphArt(blocks[slot]);
    if (auto* error = std::get_if<InputError>(&glyph)) {
      return InputError{Say(MessageKind::BankArtGlyph, slot).With(std::move(error->message))};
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

// In an addressed table the slot is used directly as an index and must be 0 to 7; a later glyph
// for the same slot replaces the earlier one.
CharacterBank BankOf(const ImportedTable& table) {
  if (!table.table.addressed) return BankFrom(GlyphsOf(table));
  CharacterBank bank{};
  for (const TableGlyph& glyph : table.glyphs) {
    bank[static_cast<std::size_t>(glyph.slot)] = GlyphFromRows(glyph.rows);
  }
  return bank;
}

std::variant<std::vector<Glyph>, ImportFailure> ImportGlyphs(std::string_view text) {
  const ImportResult result = ReadGlyphTable(text);
  if (const auto* failure = std::get_if<ImportFailure>(&result)) return *failure;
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

// ParseBankArt reads this back: 8 glyphs of 48 characters and 7 separating breaks, 391 in all.
std::string BankArt(const CharacterBank& bank) {
  std::string art;
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    if (slot > 0) art += '\n';
    art += GlyphArt(bank[slot]);
  }
  return art;
}

}  // namespace lcd
