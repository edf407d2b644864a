/*
 * Turns the TOML text of a project into a Project and a Project back into TOML. Reading starts at
 * ParseProject, which checks the bytes, parses them and hands the root table to ProjectOf. That
 * reads the settings first, because the format and display size they name decide how tables and
 * screens are checked, and big fonts and bars before it tests what the screens use. The readers
 * stop at the first semantic error by throwing a Problem, which ParseProject turns into a
 * ProjectError with line and column, so they have to run inside its try block. Writing is done by
 * the Toml functions, one for each sort of value or entry, which ProjectToml joins into a whole
 * file.
 */
#include "project/project_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <set>

#include "codes/text_encoding.h"
#include "display/art.h"
#include "display/preview.h"
#include "display/rom_profile.h"
#include "project/bigfont.h"

namespace lcd {
namespace {

// Shared by Fallback, which reads it, and SettingKeys, which writes it, so that a saved value
// reads back.
constexpr std::string_view kLookAlike = "look-alike";

// A semantic error at a node of the file.
struct Problem {
  Message message;
  // A copy, not a reference into the tree: the parsed root is gone by the time ParseProject's
  // handler reads the position.
  toml::source_region where;
};

// Does not return, which is why callers go on to use a pointer right after the null check that
// calls it.
[[noreturn]] void Fail(const toml::node& node, Message message) {
  throw Problem{std::move(message), node.source()};
}

// The string a node holds, or the message when it holds none.
std::string String(const toml::node& node, const Message& not_one) {
  // as_string does not convert: a number or a boolean gives null and is refused, not turned into
  // text.
  const auto* value = node.as_string();
  if (value == nullptr) Fail(node, not_one);
  return value->get();
}

// The string of a key.
std::string String(const toml::node& node, std::string_view key) {
  return String(node, Say(MessageKind::KeyNotString, key));
}

// Takes a TOML boolean alone; 1 or "true" in quotes fails.
bool Boolean(const toml::node& node, std::string_view key) {
  const auto* value = node.as_boolean();
  if (value == nullptr) Fail(node, Say(MessageKind::KeyNotBoolean, key));
  return value->get();
}

// fallback = "look-alike", or true or false (as earlier files have it).
bool Fallback(const toml::node& node) {
  // A boolean keeps its value, and the string means true. SettingKeys writes true as the string,
  // so a file with true in it means the same as one with "look-alike".
  if (const auto* on = node.as_boolean()) return on->get();
  const auto* value = node.as_string();
  if (value == nullptr || value->get() != kLookAlike) {
    Fail(node, Say(MessageKind::FallbackValue));
  }
  return true;
}

// user_codes = 0 or 8, the first code; or "00-07" or "08-0F" (as earlier
// files have it).
LcdCode UserCodes(const toml::node& node) {
  // Any other integer falls through to the string check and fails there with the same message: 4
  // is no string, so range is null.
  if (const auto* first = node.as_integer();
      first != nullptr && (first->get() == 0 || first->get() == 8)) {
    return static_cast<LcdCode>(first->get());
  }
  const auto* range = node.as_string();
  if (range == nullptr || (range->get() != "00-07" && range->get() != "08-0F")) {
    Fail(node, Say(MessageKind::UserCodesValue));
  }
  return range->get() == "08-0F" ? 8 : 0;
}

// The glyph of a node's art: not_one when it is no string, about with the
// art's error when it does not read.
Glyph GlyphOf(const toml::node& node, const Message& not_one, Message about) {
  // ParseGlyphArt gives either a glyph or an InputError; the error's text is put inside the
  // caller's message, so that the reader learns both which glyph is wrong and why.
  auto parsed = ParseGlyphArt(String(node, not_one));
  if (auto* error = std::get_if<InputError>(&parsed)) {
    Fail(node, std::move(about).With(std::move(error->message)));
  }
  return std::get<Glyph>(parsed);
}

// Every key of table one of known; section is the table's ("table" for
// [[table]], empty for the root).
void CheckKeys(const toml::table& table, std::initializer_list<std::string_view> known,
               std::string_view section) {
  // Run before an entry's values are read, so that a misspelt optional key is an error and not
  // silently replaced by its default. toml++ keeps a table's keys sorted, so of several unknown
  // keys the one reported is the first by name, not by place in the file.
  for (const auto& [key, value] : table) {
    if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
      Fail(value, Say(MessageKind::UnknownKey, key.str(), section));
    }
  }
}

// "two-line", "running-line", "array", "glyph", "cgram"
std::vector<std::string> KindNames() {
  std::vector<std::string> names;
  for (const KindInfo& info : TableKinds()) names.emplace_back(info.name);
  return names;
}

// Reads the table entry into source, a new table already in its place in the
// project (a table is large: it is not moved).
void TableOfNode(const toml::table& entry, const OutputFormat& format, TableSource& source) {
  // source has to be new, since texts are appended to it. The kind is read before the rest because
  // both the label check and the choice of content key depend on it.
  CheckKeys(entry, {"name", "kind", "texts", "text", "glyph"}, "table");
  const toml::node* kind = entry.get("kind");
  if (kind == nullptr) Fail(entry, Say(MessageKind::TableNeedsKind, KindNames()));
  const auto parsed = ParseTableKind(String(*kind, "kind"));
  if (!parsed) {
    Fail(*kind, Say(MessageKind::UnknownTableKind, String(*kind, "kind"), KindNames()));
  }
  source.kind = *parsed;
  if (const toml::node* name = entry.get("name")) {
    source.label = String(*name, "name");
    // The rules for a label come from the format as it applies to this kind, so source.kind must
    // be set by now.
    if (const auto problem = LabelProblem(FormatFor(format, source.kind), source.label)) {
      Fail(*name, *std::move(problem));
    }
  } else {
    // Two tables of one kind that both leave out their name get the same label here, and
    // TablesOfRoot then refuses the second.
    source.label = std::string(DefaultLabel(source.kind));
  }
  // CheckKeys lets through the content keys of all kinds; this refuses those of another kind, with
  // a message that names the kind.
  const auto forbid = [&](const char* key) {
    if (const toml::node* node = entry.get(key)) {
      Fail(*node, Say(MessageKind::KeyNotInKind, TableKindName(source.kind), key));
    }
  };
  switch (source.kind) {
    case TableKind::TwoLine:
    case TableKind::RunningLine: {
      forbid("text");
      forbid("glyph");
      const toml::node* texts = entry.get("texts");
      if (texts == nullptr) {
        Fail(entry, Say(MessageKind::TableNeedsTexts, TableKindName(source.kind)));
      }
      const toml::array* array = texts->as_array();
      // Both texts must be there, though either may be an empty string.
      if (array == nullptr || array->size() != 2) Fail(*texts, Say(MessageKind::TextsNotTwo));
      for (const toml::node& text : *array) {
        source.texts.push_back(String(text, Say(MessageKind::ItemNotString, "texts")));
      }
      break;
    }
    case TableKind::Array: {
      forbid("texts");
      forbid("glyph");
      const toml::node* text = entry.get("text");
      if (text == nullptr) Fail(entry, Say(MessageKind::ArrayNeedsText));
      source.texts.push_back(String(*text, "text"));
      break;
    }
    case TableKind::Glyph: {
      forbid("texts");
      forbid("text");
      const toml::node* glyph = entry.get("glyph");
      if (glyph == nullptr) Fail(entry, Say(MessageKind::GlyphNeedsGlyph));
      source.glyph =
          GlyphOf(*glyph, Say(MessageKind::KeyNotString, "glyph"), Say(MessageKind::TableGlyphArt));
      break;
    }
    // This kind has no content key: name and kind are all its entry can hold.
    case TableKind::Cgram:
      forbid("texts");
      forbid("text");
      forbid("glyph");
      break;
  }
}

// The entries of an array of tables [[key]].
std::vector<const toml::table*> TablesOf(const toml::table& root, std::string_view key) {
  // The pointers lead into root and are good only as long as it lives. A key left out gives an
  // empty list, and an array of inline tables is taken as well as [[key]] headers.
  std::vector<const toml::table*> entries;
  if (const toml::node* node = root.get(key)) {
    const toml::array* array = node->as_array();
    if (array == nullptr) Fail(*node, Say(MessageKind::NotArrayOfTables, key));
    for (const toml::node& entry : *array) {
      if (entry.as_table() == nullptr) Fail(entry, Say(MessageKind::NotArrayOfTables, key));
      entries.push_back(entry.as_table());
    }
  }
  return entries;
}

// Gives back the name as written, once it is known to parse; ScreenOfNode relies on this when it
// dereferences the result of ParseDisplaySize.
std::string SizeOf(const toml::node& node) {
  const std::string name = String(node, "size");
  if (!ParseDisplaySize(name)) {
    std::vector<std::string> sizes;
    for (const DisplaySize size : kDisplaySizes) sizes.push_back(DisplaySizeName(size));
    Fail(node, Say(MessageKind::UnknownSize, name, std::move(sizes)));
  }
  return name;
}

std::vector<std::string> Strings(const toml::node& node, std::string_view key) {
  const toml::array* array = node.as_array();
  if (array == nullptr) Fail(node, Say(MessageKind::NotStringArray, key));
  std::vector<std::string> strings;
  // Gives one string for each item in the same order, so an index into the result is also an index
  // into the array's nodes, as ScreenOfNode needs for its errors.
  for (const toml::node& item : *array) {
    strings.push_back(String(item, Say(MessageKind::ItemNotString, key)));
  }
  return strings;
}

// Two digits, so only the low eight bits show: 74 gives 0x4A. The line addresses it is used for go
// no higher than 0x67.
std::string Hex(int value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[(value >> 4) & 0xF] + kHex[value & 0xF];
}

// A screen's line_addresses: one for each run of a row (16 × 1 has two a
// row), each run within its line of display memory (00-27 or 40-67) and
// apart from the other runs of its controller.
std::vector<int> LineAddresses(const toml::node& node, const std::string& screen,
                               DisplaySize size) {
  struct Placed {
    Message row;  // row 2, or row 1, columns 9-16 where a row has two runs
    int controller;
    int width;
    // Numbering the bytes without the gap between the lines lets one comparison find overlaps:
    // address 0x27 is 39 and 0x40 is 40.
    int first = 0, last = 0;  // the bytes it takes, 0-79 across the two lines
  };
  std::vector<Placed> placed;
  const std::vector<std::vector<RowRun>> rows = RowRuns(size);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const RowRun& run : rows[r]) {
      // Rows and columns are counted from 1 in messages: a run at column 8 of width 8 is named as
      // columns 9 to 16.
      Message name = rows[r].size() > 1 ? Say(MessageKind::ScreenRowPart, r + 1, run.column + 1,
                                              run.column + run.width)
                                        : Say(MessageKind::ScreenRow, r + 1);
      placed.push_back({std::move(name), run.controller, run.width});
    }
  }
  const toml::array* array = node.as_array();
  // Exactly one address for each run; this also keeps the index below within the array.
  if (array == nullptr || array->size() != placed.size()) {
    Fail(node, Say(MessageKind::LineAddressCount, placed.size()));
  }
  std::vector<int> addresses;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const toml::node& item = *array->get(i);
    const auto* value = item.as_integer();
    // Refuses the gap from 0x28 to 0x3F as well as what lies outside 0 to 0x67. The value is
    // compared at its full 64 bits, before the cast to int could cut it.
    if (value == nullptr || value->get() < 0 || value->get() > 0x67 ||
        (value->get() > 0x27 && value->get() < 0x40)) {
      Fail(item, Say(MessageKind::LineAddressValue));
    }
    const int address = static_cast<int>(value->get());
    Placed& run = placed[i];
    // Bit 0x40 picks the line and the low six bits the place in it. With lines of 40 bytes, 0x54
    // is 40 + 20 = 60, and a run of width 20 takes 60 to 79.
    const int line = address & 0x40 ? kDisplayLineLength : 0;
    run.first = line + (address & 0x3F);
    run.last = run.first + run.width - 1;
    // A run may not go on into the next line: at 0x55 a width of 20 would take 61 to 80, and 80 is
    // past the second line's end.
    if (run.last >= line + kDisplayLineLength) {
      Fail(item, Say(MessageKind::LineAddressPastLine, screen, run.width, address,
                     (line == 0 ? 0x00 : 0x40) + kDisplayLineLength - 1)
                     .With(run.row));
    }
    // Only earlier runs have their first and last set. Comparing each run with those before it
    // still covers every pair once.
    for (std::size_t j = 0; j < i; ++j) {
      const Placed& other = placed[j];
      // Both ends are inclusive, hence <=. On one controller, 0 to 15 and 15 to 30 overlap, while
      // 0 to 15 and 16 to 31 do not. Runs of different controllers may have equal addresses.
      if (other.controller == run.controller && run.first <= other.last &&
          other.first <= run.last) {
        // The way back from a byte's number to its address, for the message: 60 becomes 0x40 + 20
        // = 0x54.
        const auto address_of = [](int at) {
          return at < kDisplayLineLength ? at : 0x40 + at - kDisplayLineLength;
        };
        Fail(item, Say(MessageKind::LineAddressOverlap, screen, address, address_of(run.last),
                       address_of(other.first), address_of(other.last))
                       .With(run.row)
                       .With(other.row));
      }
    }
    addresses.push_back(address);
  }
  return addresses;
}

// A size left out stays empty in the result, meaning the project's size, so that TomlScreen leaves
// it out again. The size in force is worked out before addresses and rows, which are checked
// against it.
ScreenSource ScreenOfNode(const toml::table& entry, const std::string& project_size) {
  CheckKeys(entry, {"name", "size", "line_addresses", "rows", "uses"}, "screen");
  ScreenSource screen;
  const toml::node* name = entry.get("name");
  if (name == nullptr) Fail(entry, Say(MessageKind::ScreenNeedsName));
  screen.name = String(*name, "name");
  if (!IsTableLabel(screen.name)) Fail(*name, Say(MessageKind::ScreenNameNotLabel, screen.name));
  if (const toml::node* size = entry.get("size")) screen.size = SizeOf(*size);
  // Needs a name that parses. screen.size has been through SizeOf, and so has project_size unless
  // the file left it out and the default stands.
  const DisplaySize size = *ParseDisplaySize(screen.size.empty() ? project_size : screen.size);
  if (const toml::node* addresses = entry.get("line_addresses")) {
    screen.lineAddresses = LineAddresses(*addresses, screen.name, size);
  }
  const toml::node* rows = entry.get("rows");
  if (rows == nullptr) Fail(entry, Say(MessageKind::ScreenNeedsRows));
  screen.rows = Strings(*rows, "rows");
  // Fewer rows than the display has are accepted; only too many are an error.
  if (screen.rows.size() > static_cast<std::size_t>(size.rows)) {
    Fail(*rows, Say(MessageKind::ScreenTooManyRows, screen.name, screen.rows.size(),
                    DisplaySizeName(size), size.rows));
  }
  // The nodes are kept at hand so that a row that is too long is reported at its own string and
  // not at the whole array.
  const toml::array* row_nodes = rows->as_array();
  for (std::size_t i = 0; i < screen.rows.size(); ++i) {
    const std::size_t length = CharacterCount(screen.rows[i]);
    if (length > static_cast<std::size_t>(size.columns)) {
      Fail(*row_nodes->get(i),
           Say(MessageKind::ScreenRowTooLong, screen.name, i + 1, length, size.columns));
    }
  }
  // Only the names are taken here. Whether they exist is checked in ProjectOf, as big fonts and
  // bars are read after the screens.
  if (const toml::node* uses = entry.get("uses")) screen.uses = Strings(*uses, "uses");
  return screen;
}

// The settings: the keys of the file's root but its tables and the bank.
void ReadSettings(const toml::table& root, ProjectSettings& project) {
  // Each key left out leaves its field as it is in project, so project should come in with the
  // defaults.
  if (const toml::node* format = root.get("format")) {
    project.format = String(*format, "format");
    // ProjectOf dereferences FindOutputFormat on this name without a check of its own, so an
    // unknown format has to stop here.
    if (FindOutputFormat(project.format) == nullptr) {
      std::vector<std::string> formats;
      for (const OutputFormat& known : OutputFormats()) formats.emplace_back(known.name);
      Fail(*format, Say(MessageKind::UnknownFormat, project.format, std::move(formats)));
    }
  }
  if (const toml::node* progmem = root.get("progmem"))
    project.progmem = Boolean(*progmem, "progmem");
  if (const toml::node* user = root.get("user_characters")) {
    project.userCharacters = Boolean(*user, "user_characters");
  }
  if (const toml::node* rom = root.get("rom")) {
    project.rom = String(*rom, "rom");
    if (FindRomProfile(project.rom) == nullptr) {
      std::vector<std::string> roms;
      for (const std::string_view known : RomProfileNameList()) roms.emplace_back(known);
      Fail(*rom, Say(MessageKind::UnknownRom, project.rom, std::move(roms)));
    }
  }
  if (const toml::node* fold = root.get("fold_case"))
    project.foldCase = Boolean(*fold, "fold_case");
  if (const toml::node* plan = root.get("plan")) project.plan = Boolean(*plan, "plan");
  if (const toml::node* size = root.get("size")) project.size = SizeOf(*size);
  if (const toml::node* fallback = root.get("fallback")) project.fallback = Fallback(*fallback);
  if (const toml::node* symbols = root.get("rom_symbols")) {
    project.romSymbols = Boolean(*symbols, "rom_symbols");
  }
  if (const toml::node* font = root.get("font")) {
    project.font = String(*font, "font");
    // An empty name is refused; to have no font the key is left out.
    if (project.font.empty()) Fail(*font, Say(MessageKind::FontNeedsFile));
  }
  if (const toml::node* codes = root.get("user_codes")) project.userCodeBase = UserCodes(*codes);
  if (const toml::node* routines = root.get("routines")) {
    project.routines = Boolean(*routines, "routines");
  }
  // Each key is paired with the field it fills, so that both hooks go through the same check for a
  // name.
  for (auto [key, hook] : {std::pair{"command_hook", &project.commandHook},
                           std::pair{"data_hook", &project.dataHook}}) {
    if (const toml::node* node = root.get(key)) {
      *hook = String(*node, key);
      if (!IsTableLabel(*hook)) {
        Fail(*node, Say(MessageKind::HookNotName, *hook, key));
      }
    }
  }
  if (const toml::node* target = root.get("target")) {
    project.target = String(*target, "target");
    if (project.target.empty()) Fail(*target, Say(MessageKind::TargetNeedsName));
  }
}

// A glyph's place in the array is its slot. An array of three fills slots 0 to 2, and the others
// stay blank because read is value-initialized.
CharacterBank BankOf(const toml::node& bank) {
  const toml::array* glyphs = bank.as_array();
  if (glyphs == nullptr) Fail(bank, Say(MessageKind::BankNotArray));
  // Must come before the loop, which uses the array's index as an index into the bank.
  if (glyphs->size() > kUserCharacters) {
    Fail(bank, Say(MessageKind::BankTooManyGlyphs, glyphs->size()));
  }
  CharacterBank read{};
  for (std::size_t slot = 0; slot < glyphs->size(); ++slot) {
    read[slot] = GlyphOf(*glyphs->get(slot), Say(MessageKind::BankGlyphNotString, slot),
                         Say(MessageKind::ProjectBankGlyph, slot));
  }
  return read;
}

// The [[table]] entries, no two labels one for the format's tool.
std::vector<TableSource> TablesOfRoot(const toml::node& tables, const OutputFormat& format) {
  const toml::array* entries = tables.as_array();
  if (entries == nullptr) Fail(tables, Say(MessageKind::NotArrayOfTables, "table"));
  std::vector<TableSource> read;
  read.reserve(entries->size());  // a table is large: read into place, never moved
  LabelSet labels(format);
  labels.Reserve(entries->size());
  for (const toml::node& node : *entries) {
    const toml::table* entry = node.as_table();
    if (entry == nullptr) Fail(node, Say(MessageKind::NotArrayOfTables, "table"));
    // This reference and the ones into read below hold because the reserve above covers every
    // entry, so emplace_back does not move the tables.
    TableSource& source = read.emplace_back();
    TableOfNode(*entry, format, source);
    // Add gives the index of the earlier label it clashes with. As one label is added for each
    // table, in order, that is also the table's index in read.
    if (const auto index = labels.Add(source.label)) {
      const TableSource& earlier = read[*index];
      // Same spelling is a plain duplicate; otherwise the two differ as written but count as one
      // for the format's tool, and the message shows both.
      if (earlier.label == source.label) Fail(*entry, Say(MessageKind::SecondTable, source.label));
      Fail(*entry, Say(MessageKind::TablesFoldedOne, earlier.label, source.label, format.tool));
    }
  }
  return read;
}

// The [[screen]] entries, each name once.
std::vector<ScreenSource> ScreensOfRoot(const toml::node& screens, const OutputFormat& format,
                                        const std::string& project_size) {
  const toml::array* entries = screens.as_array();
  if (entries == nullptr) Fail(screens, Say(MessageKind::NotArrayOfTables, "screen"));
  std::vector<ScreenSource> read;
  // A set apart from the tables' labels, so a screen may have the same name as a table.
  LabelSet names(format);
  for (const toml::node& node : *entries) {
    const toml::table* entry = node.as_table();
    if (entry == nullptr) Fail(node, Say(MessageKind::NotArrayOfTables, "screen"));
    ScreenSource screen = ScreenOfNode(*entry, project_size);
    if (names.Add(screen.name)) Fail(*entry, Say(MessageKind::SecondScreen, screen.name));
    read.push_back(std::move(screen));
  }
  return read;
}

// The names of a project's big fonts and bars, one of each.
class PartNames {
 public:
  // Checks a name and records it in one step, so it is to be called once for each entry. ProjectOf
  // passes one PartNames to fonts and bars alike, which is why a bar cannot take a big font's
  // name.
  std::string Read(const toml::table& entry, std::string_view section) {
    const toml::node* name = entry.get("name");
    if (name == nullptr) Fail(entry, Say(MessageKind::PartNeedsName, section));
    std::string text = String(*name, "name");
    if (!IsTableLabel(text)) Fail(*name, Say(MessageKind::PartNameNotLabel, text));
    if (Has(text)) Fail(*name, Say(MessageKind::SecondPart, text));
    names_.push_back(text);
    return text;
  }
  // Compares exact spelling, case included, unlike the LabelSet used for tables and screens.
  // ProjectOf asks it again for the names in a screen's uses.
  bool Has(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
  }

 private:
  std::vector<std::string> names_;
};

// A whole number of an entry from first to last; fallback when left out.
int Integer(const toml::table& entry, std::string_view key, int first, int last, int fallback) {
  const toml::node* node = entry.get(key);
  if (node == nullptr) return fallback;
  const auto* value = node->as_integer();
  // Both bounds are allowed values. The test is made on the 64-bit value, so a huge number cannot
  // wrap into the range by the cast.
  if (value == nullptr || value->get() < first || value->get() > last) {
    Fail(*node, Say(MessageKind::NumberOutOfRange, key, first, last));
  }
  return static_cast<int>(value->get());
}

BigFontSource BigFontOfNode(const toml::table& entry, PartNames& names) {
  CheckKeys(entry, {"name", "size", "chars", "slots"}, "bigfont");
  BigFontSource font;
  font.name = names.Read(entry, "bigfont");
  // Taken as any string: this is not a display size and does not go through SizeOf.
  if (const toml::node* size = entry.get("size")) font.size = String(*size, "size");
  const toml::node* chars = entry.get("chars");
  if (chars == nullptr) Fail(entry, Say(MessageKind::BigFontNeedsChars));
  font.chars = String(*chars, "chars");
  // Judges the font as filled so far, so name, size and chars must be set before it, while
  // slotLimit still has its default. Whatever it finds is reported at chars.
  if (auto problem = BigFontProblem(font)) Fail(*chars, *std::move(problem));
  // The 8 used when the key is left out must match the one TomlBigFont compares with, or a saved
  // font would read back with another limit.
  font.slotLimit = Integer(entry, "slots", 1, 8, 8);
  return font;
}

BarSource BarOfNode(const toml::table& entry, PartNames& names) {
  CheckKeys(entry, {"name", "kind", "width", "height"}, "bar");
  BarSource bar;
  bar.name = names.Read(entry, "bar");
  // Without a kind the bar keeps the direction BarSource starts with.
  if (const toml::node* kind = entry.get("kind")) {
    const std::string text = String(*kind, "kind");
    if (text != "horizontal" && text != "vertical") {
      Fail(*kind, Say(MessageKind::BarKindValue));
    }
    bar.vertical = text == "vertical";
  }
  bar.width = Integer(entry, "width", 1, 40, 1);
  bar.height = Integer(entry, "height", 1, 4, 1);
  return bar;
}

Project ProjectOf(const toml::table& root) {
  // A new key of the root has to be added here as well as where it is read, or files that use it
  // are refused as having an unknown key.
  CheckKeys(
      root,
      {"format",  "progmem", "user_characters", "rom",          "fold_case",   "plan",  "bank",
       "table",   "size",    "fallback",        "user_codes",   "rom_symbols", "font",  "screen",
       "bigfont", "bar",     "routines",        "command_hook", "data_hook",   "target"},
      "");
  Project project;
  ReadSettings(root, project);
  if (const toml::node* bank = root.get("bank")) project.bank = BankOf(*bank);
  // Has to follow ReadSettings, which has refused a name that is not found.
  const OutputFormat& format = *FindOutputFormat(project.format);
  if (const toml::node* tables = root.get("table")) project.tables = TablesOfRoot(*tables, format);
  // Kept for the check at the end, which needs the entries' nodes to report a position.
  const toml::node* screens = root.get("screen");
  if (screens != nullptr) project.screens = ScreensOfRoot(*screens, format, project.size);
  PartNames parts;
  for (const toml::table* entry : TablesOf(root, "bigfont")) {
    project.bigfonts.push_back(BigFontOfNode(*entry, parts));
  }
  for (const toml::table* entry : TablesOf(root, "bar")) {
    project.bars.push_back(BarOfNode(*entry, parts));
  }
  // What a screen uses is one of them.
  for (std::size_t s = 0; s < project.screens.size(); ++s) {
    // Runs after all fonts and bars are in parts, so their order in the file does not matter.
    for (const std::string& used : project.screens[s].uses) {
      if (!parts.Has(used)) {
        // screens is not null here, since project.screens has entries only when it was read. Entry
        // s of the array is screen s, because ScreensOfRoot keeps one for each entry, in order.
        Fail(*screens->as_array()->get(s),
             Say(MessageKind::ScreenUsesUnknown, project.screens[s].name, used));
      }
    }
  }
  return project;
}

}  // namespace

// Line and column count from 1. An offset past the end gives the position at the end of text.
ProjectError ErrorAt(std::string_view text, std::size_t offset, Message message) {
  ProjectError error{std::move(message), 1, 1};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++error.line;
      error.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Only bytes that start a character move the column; UTF-8 continuation bytes, 10xxxxxx in
      // binary, do not. For the = in a line that starts é=, three bytes long, the column is 2, not
      // 3.
      ++error.column;
    }
  }
  return error;
}

std::variant<Project, ProjectError> ParseProject(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // toml++ would drop a second one too, and then no edit in place could
  // put a key before it.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return ProjectError{Say(MessageKind::SecondByteOrderMark), 1, 1};
  }
  // Done before parsing, so that bad bytes get this message and a position of ErrorAt's counting
  // instead of the parser's syntax error.
  if (const auto bad = FindInvalidUtf8(bytes)) {
    return ErrorAt(bytes, *bad, Say(MessageKind::ProjectNotUtf8));
  }
  try {
    // The tree lives only until this block ends, so what ProjectOf returns must hold copies and no
    // pointers or views into it.
    const toml::table root = toml::parse(bytes);
    return ProjectOf(root);
  } catch (const toml::parse_error& error) {
    return ProjectError{Say(MessageKind::TomlSyntax, error.description()),
                        error.source().begin.line, error.source().begin.column};
  } catch (const Problem& problem) {
    // Semantic errors thrown by Fail arrive here, with the place of the node they were found at.
    return ProjectError{problem.message, problem.where.begin.line, problem.where.begin.column};
  }
}

// Makes a basic string on one line. Bytes from 0x80 up go out as they are, so text must be valid
// UTF-8 for the file to read again.
std::string TomlString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string TomlArt(std::string_view art) {
  // A multi-line literal string holds art as it is; art that holds its
  // delimiter, or is not one line after another, is a basic string.
  if (art.find("'''") == std::string_view::npos && (art.empty() || art.ends_with('\n')) &&
      std::none_of(art.begin(), art.end(), [](char c) {
        // Any control character but a newline rules the literal out, as it has no escapes. A tab
        // counts too, so art with one becomes a basic string.
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
      })) {
    // TOML drops a newline right after the opening delimiter, so the art begins on a line of its
    // own without gaining an empty first row.
    return "'''\n" + std::string(art) + "'''";
  }
  return TomlString(art);
}

std::string TomlGlyph(const Glyph& glyph) {
  return TomlArt(GlyphArt(glyph));
}

std::string TomlBank(const CharacterBank& bank) {
  // Slots are positional: the empty ones before a drawn one stay, those
  // after the last drawn one are left out.
  std::size_t drawn = bank.size();
  while (drawn > 0 && bank[drawn - 1] == Glyph{}) --drawn;
  // No slot is drawn, so the whole bank is an empty array, which BankOf reads back as all blank.
  if (drawn == 0) return "[]";
  std::string out = "[\n";
  // With slots 0 and 2 drawn, drawn is 3 and three glyphs are written, the blank one in slot 1
  // among them. TOML allows the comma after the last item.
  for (std::size_t slot = 0; slot < drawn; ++slot) out += TomlGlyph(bank[slot]) + ",\n";
  return out + "]";
}

std::string TomlContent(const TableSource& table) {
  const auto text = [&](std::size_t i) {
    // A text the table does not have is written as an empty string, so that a kind of two texts
    // still gets the two items TableOfNode demands.
    return TomlString(i < table.texts.size() ? table.texts[i] : std::string());
  };
  // The kind's number of texts picks the form: an array of two, one string, or, with none, the
  // glyph's art. A kind with neither texts nor glyph gives an empty string.
  switch (Kind(table.kind).texts) {
    case 2:
      return std::string("[").append(text(0)).append(", ").append(text(1)).append("]");
    case 1:
      return text(0);
    default:
      return table.kind == TableKind::Glyph ? TomlGlyph(table.glyph) : std::string();
  }
}

std::string TomlTable(const TableSource& table) {
  std::string out = "[[table]]\nname = " + TomlString(table.label) +
                    "\nkind = " + TomlString(TableKindName(table.kind)) + "\n";
  const std::string_view key = Kind(table.kind).key;
  // A kind without a content key gets no such line; one with an empty value would not be TOML.
  if (!key.empty()) out.append(key).append(" = ").append(TomlContent(table)).append("\n");
  return out;
}

std::string TomlStrings(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.append(", ");
    out.append(TomlString(texts[i]));
  }
  return out.append("]");
}

// name and rows are written even when empty, as ScreenOfNode requires both keys. The others are
// left out when empty, which reads back as empty.
std::string TomlScreen(const ScreenSource& screen) {
  std::string out = "[[screen]]\nname = " + TomlString(screen.name) + "\n";
  if (!screen.size.empty()) out.append("size = ").append(TomlString(screen.size)).append("\n");
  if (!screen.lineAddresses.empty()) {
    out.append("line_addresses = [");
    for (std::size_t i = 0; i < screen.lineAddresses.size(); ++i) {
      out.append(i > 0 ? ", " : "").append(Hex(screen.lineAddresses[i]));
    }
    out.append("]\n");
  }
  out.append("rows = ").append(TomlStrings(screen.rows)).append("\n");
  if (!screen.uses.empty()) out.append("uses = ").append(TomlStrings(screen.uses)).append("\n");
  return out;
}

std::string TomlBigFont(const BigFontSource& font) {
  std::string out = "[[bigfont]]\nname = " + TomlString(font.name) + "\n";
  if (!font.size.empty()) out.append("size = ").append(TomlString(font.size)).append("\n");
  // 8 is what BigFontOfNode takes when the key is left out.
  if (font.slotLimit != 8)
    out.append("slots = ").append(std::to_string(font.slotLimit)).append("\n");
  return out.append("chars = ").append(TomlArt(font.chars)).append("\n");
}

// Writes every key, those at their default too, so a bar reads back the same whatever the defaults
// are.
std::string TomlBar(const BarSource& bar) {
  std::string out = "[[bar]]\nname = " + TomlString(bar.name) + "\n";
  out.append("kind = ").append(bar.vertical ? "\"vertical\"" : "\"horizontal\"").append("\n");
  out.append("width = ").append(std::to_string(bar.width)).append("\n");
  return out.append("height = ").append(std::to_string(bar.height)).append("\n");
}

// The one list of settings for writing, in the order of the file. A setting added to ReadSettings
// needs an entry here too, or ProjectToml drops it. The last field marks keys written even at
// their default. The array is static because the span returned points into it.
std::span<const SettingKey> SettingKeys() {
  static constexpr SettingKey kKeys[] = {
      {"format", [](const ProjectSettings& s) { return TomlString(s.format); }, true},
      {"progmem", [](const ProjectSettings& s) { return TomlBool(s.progmem); }, false},
      {"user_characters", [](const ProjectSettings& s) { return TomlBool(s.userCharacters); },
       true},
      {"rom", [](const ProjectSettings& s) { return TomlString(s.rom); }, false},
      {"fold_case", [](const ProjectSettings& s) { return TomlBool(s.foldCase); }, false},
      {"plan", [](const ProjectSettings& s) { return TomlBool(s.plan); }, false},
      {"size", [](const ProjectSettings& s) { return TomlString(s.size); }, false},
      {"fallback",
       [](const ProjectSettings& s) {
         // False has no string form in Fallback, so it is written as a boolean.
         return s.fallback ? TomlString(kLookAlike) : TomlBool(false);
       },
       false},
      {"user_codes", [](const ProjectSettings& s) { return std::to_string(s.userCodeBase); },
       false},
      {"rom_symbols", [](const ProjectSettings& s) { return TomlBool(s.romSymbols); }, false},
      {"font", [](const ProjectSettings& s) { return TomlString(s.font); }, false},
      {"routines", [](const ProjectSettings& s) { return TomlBool(s.routines); }, false},
      {"command_hook", [](const ProjectSettings& s) { return TomlString(s.commandHook); }, false},
      {"data_hook", [](const ProjectSettings& s) { return TomlString(s.dataHook); }, false},
      {"target", [](const ProjectSettings& s) { return TomlString(s.target); }, false},
  };
  return kKeys;
}

std::string ProjectToml(const Project& project) {
  std::string out = "# lcdtables project: the tables of a firmware.\n";
  // What a key left out will read as; values equal to these need no line.
  const ProjectSettings defaults;
  for (const SettingKey& setting : SettingKeys()) {
    const std::string value = setting.value(project);
    // The values are compared as TOML text, so no setting needs a comparison of its own. A default
    // that changes also changes the meaning of saved files that left the key out.
    if (setting.always || value != setting.value(defaults)) {
      out.append(setting.key).append(" = ").append(value).append("\n");
    }
  }
  // The bank, like the settings, has to come before the first [[table]]: in TOML a key after a
  // table header belongs to that table, not to the root.
  out += "bank = " + TomlBank(project.bank) + "\n";
  for (const TableSource& table : project.tables) out.append("\n").append(TomlTable(table));
  for (const ScreenSource& screen : project.screens) {
    out.append("\n").append(TomlScreen(screen));
  }
  for (const BigFontSource& font : project.bigfonts) out.append("\n").append(TomlBigFont(font));
  for (const BarSource& bar : project.bars) out.append("\n").append(TomlBar(bar));
  return out;
}

}  // namespace lcd
