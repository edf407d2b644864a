// Reading glyph tables from source text: no crash on any input, the same
// read whole or in pieces, and what it reads, written as the bank's table in
// any format, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codes/format.h"
#include "display/art.h"
#include "project/workspace.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto formats = lcd::OutputFormats();
  const lcd::OutputFormat& format = formats[data[0] % formats.size()];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  // Read in two pieces, cut anywhere, a file reads as it does whole.
  const lcd::ImportResult whole = lcd::ReadGlyphTable(input);
  lcd::GlyphTableReader reader;
  const std::size_t cut = input.size() / 2;
  reader.Read(input.substr(0, cut));
  reader.Read(input.substr(cut));
  const lcd::ImportResult pieces = reader.Finish();
  Check(whole.index() == pieces.index());
  if (const auto* table = std::get_if<lcd::ImportedTable>(&whole)) {
    const auto& other = std::get<lcd::ImportedTable>(pieces);
    Check(lcd::GlyphsOf(*table) == lcd::GlyphsOf(other));
    Check(table->table.label == other.table.label && table->table.line == other.table.line);
  }
  auto imported = lcd::ImportGlyphs(input);
  if (!std::holds_alternative<std::vector<lcd::Glyph>>(imported)) return 0;
  const auto& glyphs = std::get<std::vector<lcd::Glyph>>(imported);
  Check(!glyphs.empty());
  if (glyphs.size() > lcd::kUserCharacters) return 0;
  lcd::Project project;
  project.format = std::string(format.name);
  std::copy(glyphs.begin(), glyphs.end(), project.bank.begin());
  const lcd::Workspace workspace(project);
  auto again = lcd::ImportGlyphs(workspace.WriteBank().text);
  Check(std::holds_alternative<std::vector<lcd::Glyph>>(again));
  const auto& read = std::get<std::vector<lcd::Glyph>>(again);
  Check(read.size() == lcd::kUserCharacters);
  Check(std::equal(glyphs.begin(), glyphs.end(), read.begin()));
  return 0;
}
