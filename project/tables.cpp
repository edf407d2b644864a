/*
 * Turns a table description (texts, one glyph or a whole bank) into listing text and reports how
 * its texts were read. WriteTableTo is the main path: for "db" it hands over to WriteDb and the
 * listing generators, for other formats it collects rows with TableOf and writes them in one go,
 * except that arrays are streamed. MakeTable runs the same path with a string as the sink. The
 * kKinds rows supply default labels, headers, text counts and length limits to all of this. The
 * slot functions at the end write glyph loads, either as bytes through a caller's TableWriter or
 * as Arduino records.
 */
#include "project/tables.h"

#include <array>

#include "codes/array_table.h"
#include "codes/text_encoding.h"
#include "glyph/glyph_table.h"

namespace lcd {
namespace {

// One row per TableKind, found by its kind and not by position. A kind without a row would be
// answered by Kind with the two-line row, so a new one needs its entry here. The limits are also
// quoted by StatusMessage for db tables, whose status comes from the generators, so both must
// agree on them.
constexpr std::array<KindInfo, 5> kKinds = {{
    {TableKind::TwoLine, "two-line", kTwoLineLabel, kTwoLineHeader, 2, 8, 8, "texts", 0},
    {TableKind::RunningLine, "running-line", kRunningLineLabel, kRunningLineHeader, 2, 40, 40,
     "texts", 1},
    {TableKind::Array, "array", kArrayLabel, kArrayHeader, 1, 8, 255, "text", 2},
    {TableKind::Glyph, "glyph", kGlyphLabel, kGlyphHeader, 0, 0, 0, "glyph", 3},
    {TableKind::Cgram, "cgram", kCgramLabel, kCgramHeader, 0, 0, 0, "", -1},
}};

// A missing text reads as empty, so a source with fewer texts than its kind expects can still be
// written. The view points into source, which must outlive it.
std::string_view Text(const TableSource& source, std::size_t i) {
  return i < source.texts.size() ? std::string_view(source.texts[i]) : std::string_view();
}

std::vector<LcdCode> GlyphBytes(const Glyph& glyph) {
  const GlyphRows rows = RowsOf(glyph);
  return {rows.begin(), rows.end()};
}

// A character without a code outranks a wrong length: a two-line string of 7 characters, one of
// them unmapped, is Unmapped. Both limits are inclusive, so an array text of 255 characters is
// Normal and one of 256 is WrongLength.
FieldStatus StatusOf(const StringFacts& facts, const KindInfo& kind) {
  if (facts.firstUnmapped) return FieldStatus::Unmapped;
  const bool fits = facts.length >= kind.shortest && facts.length <= kind.longest;
  return fits ? FieldStatus::Normal : FieldStatus::WrongLength;
}

bool IsDb(const TableSettings& settings) {
  return settings.format == nullptr || settings.format->name == kDefaultFormat;
}

// The program's own listings, as the generators write them.
TableFacts WriteDb(const TableSource& source, const TableSettings& settings,
                   const ListingSink& sink) {
  const std::string label = LabelOf(source);
  TableFacts facts;
  // The lines go out before the facts are moved from the listing, which is taken by value so that
  // they can be.
  const auto take = [&](TableListing made) {
    sink(made.lines.Text());
    facts.statuses = std::move(made.statuses);
    facts.facts = std::move(made.facts);
    facts.codeLists = std::move(made.codeLists);
  };
  switch (source.kind) {
    case TableKind::TwoLine:
      take(MakeTwoLineTable(Text(source, 0), Text(source, 1), settings.text, label));
      break;
    case TableKind::RunningLine:
      take(MakeRunningLineTable(Text(source, 0), Text(source, 1), settings.text, label));
      break;
    case TableKind::Array: {
      // This generator writes to the sink itself, so only its one status and one set of facts are
      // left to record.
      const ArrayResult result = WriteArray256Table(Text(source, 0), sink, settings.text, label);
      facts.statuses = {result.status};
      facts.facts = {result.facts};
      break;
    }
    case TableKind::Glyph:
      sink(MakeGlyphTable(source.glyph, label).Text());
      break;
    case TableKind::Cgram:
      sink(MakeCgramTable(source.bank, label).Text());
      break;
  }
  return facts;
}

}  // namespace

std::span<const KindInfo> TableKinds() {
  return kKinds;
}

// The reference points into the constant table and stays valid for the whole run.
const KindInfo& Kind(TableKind kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  return kKinds[0];
}

std::string_view TableKindName(TableKind kind) {
  return Kind(kind).name;
}

std::optional<TableKind> ParseTableKind(std::string_view name) {
  for (const KindInfo& info : kKinds) {
    if (info.name == name) return info.kind;
  }
  return std::nullopt;
}

std::string_view DefaultLabel(TableKind kind) {
  return Kind(kind).label;
}

// A kind with a single text ignores i; otherwise 0 is the first string and any other index the
// second.
Message TextName(TableKind kind, std::size_t i) {
  if (Kind(kind).texts == 1) return Say(MessageKind::TheText);
  return Say(i == 0 ? MessageKind::FirstString : MessageKind::SecondString);
}

std::string LabelOf(const TableSource& source) {
  return source.label.empty() ? std::string(DefaultLabel(source.kind)) : source.label;
}

// The result owns its bytes and comments. String tables get two rows even when a text is missing,
// and an array is held whole here, which is why WriteTableTo does not come this way for arrays.
Table TableOf(const TableSource& source, const TextOptions& options) {
  Table table;
  table.header = Kind(source.kind).header;
  table.label = LabelOf(source);
  switch (source.kind) {
    case TableKind::TwoLine:
    case TableKind::RunningLine:
      for (std::size_t i = 0; i < 2; ++i) {
        table.rows.push_back({TextCodes(Text(source, i), options), CommentEcho(Text(source, i))});
      }
      break;
    case TableKind::Array:
      ForEachArrayRow(
          Text(source, 0), options, [](std::size_t) {},
          [&](std::span<const LcdCode> codes, std::string_view comment) {
            table.rows.push_back({{codes.begin(), codes.end()}, std::string(comment)});
          });
      break;
    case TableKind::Glyph:
      table.glyphRows = true;
      table.rows.push_back({GlyphBytes(source.glyph), std::string(kGlyphComment)});
      break;
    case TableKind::Cgram:
      table.glyphRows = true;
      for (std::size_t slot = 0; slot < source.bank.size(); ++slot) {
        table.rows.push_back({GlyphBytes(source.bank[slot]), SlotComment(static_cast<int>(slot))});
      }
      break;
  }
  return table;
}

// The "c" format has to stay registered, since the lookup is dereferenced directly. Applying this
// twice gives the same format as once, so callers may pass a format already chosen by it.
const OutputFormat& FormatFor(const OutputFormat& format, TableKind kind) {
  const bool text = kind != TableKind::Glyph && kind != TableKind::Cgram;
  if (text && !format.textTables) return *FindOutputFormat("c");
  return format;
}

TableFacts WriteTableTo(const TableSource& source, const TableSettings& settings,
                        const ListingSink& sink) {
  // A null format counts as db and leaves here, so the dereference below has a format to work on.
  if (IsDb(settings)) return WriteDb(source, settings, sink);
  const OutputFormat& format = FormatFor(*settings.format, source.kind);
  const KindInfo& kind = Kind(source.kind);
  TableFacts facts;
  // Facts and statuses grow together, because Workspace::FlagsOf reads both with one index.
  const auto note = [&](const StringFacts& found) {
    facts.facts.push_back(found);
    facts.statuses.push_back(StatusOf(found, kind));
  };
  if (source.kind == TableKind::Array) {
    // Row by row as the text is read, whatever its size.
    note(WriteArrayTable(Text(source, 0), format, settings.write, settings.text, sink,
                         LabelOf(source))
             .facts);
    return facts;
  }
  // This pass encodes only for the facts; the codes are dropped and TableOf makes them again.
  // Glyph and cgram have zero texts and skip it.
  for (std::size_t i = 0; i < kind.texts; ++i) {
    StringFacts found;
    TextCodes(Text(source, i), settings.text, &found);
    note(found);
    if (source.kind == TableKind::TwoLine) {
      facts.codeLists.push_back(CodeListText(Text(source, i), settings.text));
    }
  }
  sink(lcd::WriteTable(TableOf(source, settings.text), format, settings.write));
  return facts;
}

WrittenTable MakeTable(const TableSource& source, const TableSettings& settings) {
  WrittenTable written;
  // The sink fills written.text while the call runs; the assignment afterwards touches the
  // TableFacts part only, so the text survives it.
  static_cast<TableFacts&>(written) =
      WriteTableTo(source, settings, [&](std::string_view lines) { written.text.append(lines); });
  return written;
}

namespace {

// "1 символ", "3 символа", "5 символов".
std::string Characters(std::size_t n) {
  // Numbers ending in 11 to 14 keep the default word whatever their last digit: 12 and 112 take
  // "символов", while 22 takes "символа" and 21 "символ".
  const std::size_t tens = n % 100, ones = n % 10;
  const char* word = "символов";
  if (tens < 11 || tens > 14) {
    if (ones == 1) word = "символ";
    if (ones >= 2 && ones <= 4) word = "символа";
  }
  return std::to_string(n) + " " + word;
}

}  // namespace

void WriteSlotLoads(TableWriter& writer, const SlotLoads& loads) {
  const std::size_t count = loads.loads.size();
  // The totals are announced before any row: two loads make 3 rows and 1 + 9 · 2 = 19 bytes. The
  // count is stored in one byte, which holds up to 255 loads.
  writer.Begin(loads.header, loads.label, false, 1 + count, 1 + (1 + kGlyphRows) * count);
  const auto count_byte = static_cast<LcdCode>(count);
  writer.Row({&count_byte, 1}, Characters(count));
  for (const SlotLoad& load : loads.loads) {
    std::array<LcdCode, 1 + kGlyphRows> bytes{};
    // Slot 3 gives 0x40 | 24 = 0x58. The slot must be 0 to 7: 8 would give 0x40 again, the address
    // of slot 0.
    bytes[0] = static_cast<LcdCode>(0x40 | (load.slot * 8));
    const GlyphRows rows = RowsOf(load.glyph);
    std::copy(rows.begin(), rows.end(), bytes.begin() + 1);
    writer.Row(bytes, load.comment);
  }
  writer.End();
}

std::string WriteSlotRecords(const SlotLoads& loads) {
  const OutputFormat& arduino = *FindOutputFormat("arduino");
  std::string out;
  const ListingSink sink = [&](std::string_view lines) { out.append(lines); };
  TableWriter writer(arduino, {}, sink);
  writer.Comment(loads.header);
  std::string lines = "struct { byte slot; byte rows[8]; } " + loads.label + "[" +
                      std::to_string(loads.loads.size()) + "] = {\n";
  for (const SlotLoad& load : loads.loads) {
    lines.append(arduino.dataPrefix).append("{").append(std::to_string(load.slot)).append(", {");
    const GlyphRows rows = RowsOf(load.glyph);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r > 0) lines.append(arduino.separator);
      lines += 'B';  // Arduino's binary.h: B and the row's five dots
      // The highest bit is the leftmost dot, so a row of 0x11 is written as B10001.
      for (int bit = kGlyphColumns - 1; bit >= 0; --bit) lines += (rows[r] >> bit) & 1 ? '1' : '0';
    }
    lines.append("}},").append(arduino.commentBefore).append(arduino.commentStart);
    lines.append(load.comment).append("\n");
  }
  writer.Raw(lines + "};\n");
  // The text reaches out only through the writer's sink, so the writer is flushed before out is
  // returned.
  writer.Flush();
  return out;
}

// An Unmapped status without a recorded character gives no message, as there would be nothing to
// name.
std::optional<Message> StatusMessage(FieldStatus status, const StringFacts& facts,
                                     const KindInfo& kind) {
  if (status == FieldStatus::Unmapped && facts.firstUnmapped) {
    return Say(MessageKind::NoDisplayCode, *facts.firstUnmapped);
  }
  if (status == FieldStatus::WrongLength) {
    return Say(MessageKind::WrongLength, facts.length, kind.shortest, kind.longest);
  }
  return std::nullopt;
}

}  // namespace lcd
