#include "project/tables.h"

#include <array>

#include "codes/text_encoding.h"
#include "glyph/glyph_table.h"

namespace lcd {
namespace {

struct KindInfo {
  TableKind kind;
  std::string_view name;
  std::string_view label;
  std::string_view header;
};

constexpr std::array<KindInfo, 5> kKinds = {{
    {TableKind::TwoLine, "two-line", "TBL_STR2", "Таблица для LCD-индикатора"},
    {TableKind::RunningLine, "running-line", "TBL_RUNSTR",
     "Таблица бегущей строки для LCD-индикатора"},
    {TableKind::Array, "array", "TBL_RUNSTR",
     "Таблица бегущей строки из 256 байт для LCD-индикатора"},
    {TableKind::Glyph, "glyph", "TBL_CHAR", "таблица символов (коды для прошивки знакогенератора)"},
    {TableKind::Cgram, "cgram", "TBL_CGRAM",
     "таблица символов пользователя (коды для загрузки в CGRAM)"},
}};

const KindInfo& Info(TableKind kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  return kKinds[0];
}

std::string_view Text(const TableSource& source, std::size_t i) {
  return i < source.texts.size() ? std::string_view(source.texts[i]) : std::string_view();
}

// The text's characters: each one's code and its own bytes in NFC.
struct Characters {
  std::vector<LcdCode> codes;
  std::vector<std::string> texts;
};

Characters CharactersOf(std::string_view text, const TextOptions& options) {
  Characters characters;
  const NfcText nfc(text);
  const DisplayCodeTable& table = DisplayCodes();
  ForEachCodePoint(nfc.View(), [&](char32_t c, std::string_view bytes) {
    characters.codes.push_back(DisplayCode(table, c, options));
    characters.texts.emplace_back(bytes);
  });
  return characters;
}

std::vector<LcdCode> GlyphBytes(const Glyph& glyph) {
  const GlyphRows rows = RowsOf(glyph);
  return {rows.begin(), rows.end()};
}

}  // namespace

std::string_view TableKindName(TableKind kind) {
  return Info(kind).name;
}

std::optional<TableKind> ParseTableKind(std::string_view name) {
  for (const KindInfo& info : kKinds) {
    if (info.name == name) return info.kind;
  }
  return std::nullopt;
}

std::string_view DefaultLabel(TableKind kind) {
  return Info(kind).label;
}

Table TableOf(const TableSource& source, const TextOptions& options) {
  Table table;
  table.header = Info(source.kind).header;
  table.label = source.label.empty() ? std::string(DefaultLabel(source.kind)) : source.label;
  switch (source.kind) {
    case TableKind::TwoLine:
    case TableKind::RunningLine:
      for (std::size_t i = 0; i < 2; ++i) {
        table.rows.push_back({TextCodes(Text(source, i), options), CommentEcho(Text(source, i))});
      }
      break;
    case TableKind::Array: {
      // Eight codes a row, the last row filled with spaces (all of it when
      // the text fills its rows exactly).
      const Characters characters = CharactersOf(Text(source, 0), options);
      for (std::size_t begin = 0; begin <= characters.codes.size(); begin += 8) {
        TableRow row;
        std::string text;
        for (std::size_t i = begin; i < begin + 8; ++i) {
          const bool inside = i < characters.codes.size();
          row.bytes.push_back(inside ? characters.codes[i] : LcdCode{32});
          if (inside) text += characters.texts[i];
        }
        row.comment = CommentEcho(text);
        table.rows.push_back(std::move(row));
      }
      break;
    }
    case TableKind::Glyph:
      table.glyphRows = true;
      table.rows.push_back({GlyphBytes(source.glyph), "символ пользователя"});
      break;
    case TableKind::Cgram:
      table.glyphRows = true;
      for (std::size_t slot = 0; slot < source.bank.size(); ++slot) {
        table.rows.push_back(
            {GlyphBytes(source.bank[slot]), "символ пользователя " + std::to_string(slot)});
      }
      break;
  }
  return table;
}

bool FormatWrites(const OutputFormat& format, TableKind kind) {
  return format.textTables || kind == TableKind::Glyph || kind == TableKind::Cgram;
}

WrittenTable MakeTable(const TableSource& source, const TableSettings& settings) {
  WrittenTable written;
  // The listing generators give the statuses in every format, and the text
  // in "db".
  ListingText listing;
  switch (source.kind) {
    case TableKind::TwoLine:
    case TableKind::RunningLine: {
      TableListing made =
          source.kind == TableKind::TwoLine
              ? MakeTwoLineTable(Text(source, 0), Text(source, 1), settings.text)
              : MakeRunningLineTable(Text(source, 0), Text(source, 1), settings.text);
      listing = std::move(made.lines);
      written.statuses = std::move(made.statuses);
      written.facts = std::move(made.facts);
      written.codeLists = std::move(made.codeLists);
      break;
    }
    case TableKind::Array: {
      TableListing made = MakeArray256Table(Text(source, 0), settings.text);
      listing = std::move(made.lines);
      written.statuses = std::move(made.statuses);
      written.facts = std::move(made.facts);
      break;
    }
    case TableKind::Glyph:
      listing = MakeGlyphTable(source.glyph);
      break;
    case TableKind::Cgram:
      listing = MakeCgramTable(source.bank);
      break;
  }
  const bool db = settings.format == nullptr || settings.format->name == kDefaultFormat;
  if (!db) {
    written.text = WriteTable(TableOf(source, settings.text), *settings.format, settings.write);
    return written;
  }
  written.text = listing.Text();
  if (!source.label.empty() && source.label != DefaultLabel(source.kind)) {
    // The label is the listing's second line.
    const std::size_t begin = written.text.find('\n') + 1;
    const std::size_t end = written.text.find('\n', begin);
    written.text.replace(begin, end - begin, source.label + ":");
  }
  return written;
}

}  // namespace lcd
