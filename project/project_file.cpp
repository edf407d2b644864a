#include "project/project_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <set>

#include "display/art.h"
#include "display/rom_profile.h"

namespace lcd {
namespace {

// A semantic error at a node of the file.
struct Problem {
  std::string message;
  toml::source_region where;
};

[[noreturn]] void Fail(const toml::node& node, std::string message) {
  throw Problem{std::move(message), node.source()};
}

std::string String(const toml::node& node, std::string_view what) {
  const auto* value = node.as_string();
  if (value == nullptr) Fail(node, std::string(what) + " must be a string");
  return value->get();
}

bool Boolean(const toml::node& node, std::string_view what) {
  const auto* value = node.as_boolean();
  if (value == nullptr) Fail(node, std::string(what) + " must be true or false");
  return value->get();
}

Glyph GlyphOf(const toml::node& node, std::string_view what) {
  auto parsed = ParseGlyphArt(String(node, what));
  if (auto* error = std::get_if<InputError>(&parsed)) {
    Fail(node, std::string(what) + ": " + error->message);
  }
  return std::get<Glyph>(parsed);
}

void CheckKeys(const toml::table& table, std::initializer_list<std::string_view> known,
               std::string_view where) {
  for (const auto& [key, value] : table) {
    if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
      Fail(value, "unknown key '" + std::string(key.str()) + "'" + std::string(where));
    }
  }
}

TableSource TableOfNode(const toml::table& entry) {
  CheckKeys(entry, {"name", "kind", "texts", "text", "glyph"}, " in a table");
  TableSource source;
  const toml::node* kind = entry.get("kind");
  if (kind == nullptr)
    Fail(entry, "a table needs a kind (two-line, running-line, array, glyph, cgram)");
  const auto parsed = ParseTableKind(String(*kind, "kind"));
  if (!parsed) {
    Fail(*kind, "unknown kind '" + String(*kind, "kind") +
                    "' (two-line, running-line, array, glyph or cgram)");
  }
  source.kind = *parsed;
  if (const toml::node* name = entry.get("name")) {
    source.label = String(*name, "name");
    if (!IsTableLabel(source.label)) {
      Fail(*name, "'" + source.label + "' is no label (a letter or _, then letters, digits and _)");
    }
  } else {
    source.label = std::string(DefaultLabel(source.kind));
  }
  const auto forbid = [&](const char* key) {
    if (const toml::node* node = entry.get(key)) {
      Fail(*node, "a " + std::string(TableKindName(source.kind)) + " table has no " + key);
    }
  };
  switch (source.kind) {
    case TableKind::TwoLine:
    case TableKind::RunningLine: {
      forbid("text");
      forbid("glyph");
      const toml::node* texts = entry.get("texts");
      if (texts == nullptr)
        Fail(entry, "a " + std::string(TableKindName(source.kind)) +
                        " table needs texts = [\"…\", \"…\"]");
      const toml::array* array = texts->as_array();
      if (array == nullptr || array->size() != 2) Fail(*texts, "texts must be two strings");
      for (const toml::node& text : *array) source.texts.push_back(String(text, "a text"));
      break;
    }
    case TableKind::Array: {
      forbid("texts");
      forbid("glyph");
      const toml::node* text = entry.get("text");
      if (text == nullptr) Fail(entry, "an array table needs text = \"…\"");
      source.texts.push_back(String(*text, "text"));
      break;
    }
    case TableKind::Glyph: {
      forbid("texts");
      forbid("text");
      const toml::node* glyph = entry.get("glyph");
      if (glyph == nullptr) Fail(entry, "a glyph table needs glyph = '''…''' (8 lines of 5 cells)");
      source.glyph = GlyphOf(*glyph, "glyph");
      break;
    }
    case TableKind::Cgram:
      forbid("texts");
      forbid("text");
      forbid("glyph");
      break;
  }
  return source;
}

Project ProjectOf(const toml::table& root) {
  CheckKeys(root,
            {"format", "progmem", "user_characters", "rom", "fold_case", "plan", "bank", "table"},
            "");
  Project project;
  if (const toml::node* format = root.get("format")) {
    project.format = String(*format, "format");
    if (FindOutputFormat(project.format) == nullptr) {
      Fail(*format, "unknown format '" + project.format + "' (" + OutputFormatNames() + ")");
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
      Fail(*rom, "unknown ROM '" + project.rom + "' (" + RomProfileNames() + ")");
    }
  }
  if (const toml::node* fold = root.get("fold_case"))
    project.foldCase = Boolean(*fold, "fold_case");
  if (const toml::node* plan = root.get("plan")) project.plan = Boolean(*plan, "plan");
  if (const toml::node* bank = root.get("bank")) {
    const toml::array* glyphs = bank->as_array();
    if (glyphs == nullptr || glyphs->size() > kUserCharacters) {
      Fail(*bank, "bank must be at most eight glyphs");
    }
    for (std::size_t slot = 0; slot < glyphs->size(); ++slot) {
      project.bank[slot] = GlyphOf(*glyphs->get(slot), "bank glyph " + std::to_string(slot));
    }
  }
  const OutputFormat& format = *FindOutputFormat(project.format);
  std::set<std::string> labels;
  if (const toml::node* tables = root.get("table")) {
    const toml::array* entries = tables->as_array();
    if (entries == nullptr) Fail(*tables, "table must be written [[table]]");
    for (const toml::node& node : *entries) {
      const toml::table* entry = node.as_table();
      if (entry == nullptr) Fail(node, "table must be written [[table]]");
      TableSource source = TableOfNode(*entry);
      if (!labels.insert(source.label).second) {
        Fail(*entry, "a second table named '" + source.label + "'");
      }
      if (!FormatWrites(format, source.kind)) {
        Fail(*entry, "the format '" + project.format + "' writes glyph and cgram tables only");
      }
      project.tables.push_back(std::move(source));
    }
  }
  return project;
}

// A TOML basic string.
std::string Quoted(std::string_view text) {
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

// Glyph art as a multi-line literal string: "#", "." and line breaks only.
std::string ArtString(const Glyph& glyph) {
  return "'''\n" + GlyphArt(glyph) + "'''";
}

std::string_view TextName(TableKind kind, std::size_t i) {
  if (kind == TableKind::Array) return "text";
  return i == 0 ? "first string" : "second string";
}

std::string_view Expected(TableKind kind) {
  switch (kind) {
    case TableKind::TwoLine:
      return "8";
    case TableKind::RunningLine:
      return "40";
    default:
      return "8 to 255";
  }
}

}  // namespace

std::variant<Project, ProjectError> ParseProject(std::string_view text) {
  try {
    const toml::table root = toml::parse(text);
    return ProjectOf(root);
  } catch (const toml::parse_error& error) {
    return ProjectError{std::string(error.description()), error.source().begin.line,
                        error.source().begin.column};
  } catch (const Problem& problem) {
    return ProjectError{problem.message, problem.where.begin.line, problem.where.begin.column};
  }
}

std::string ProjectToml(const Project& project) {
  std::string out = "# lcdtables project: the tables of a firmware.\n";
  out += "format = " + Quoted(project.format) + "\n";
  if (project.progmem) out += "progmem = true\n";
  out += std::string("user_characters = ") + (project.userCharacters ? "true" : "false") + "\n";
  if (project.rom != kDefaultRom) out += "rom = " + Quoted(project.rom) + "\n";
  if (project.foldCase) out += "fold_case = true\n";
  if (project.plan) out += "plan = true\n";
  out += "bank = [\n";
  for (const Glyph& glyph : project.bank) out += ArtString(glyph) + ",\n";
  out += "]\n";
  for (const TableSource& table : project.tables) {
    out += "\n[[table]]\nname = " + Quoted(table.label) +
           "\nkind = " + Quoted(TableKindName(table.kind)) + "\n";
    switch (table.kind) {
      case TableKind::TwoLine:
      case TableKind::RunningLine:
        out += "texts = [" + Quoted(table.texts.size() > 0 ? table.texts[0] : "") + ", " +
               Quoted(table.texts.size() > 1 ? table.texts[1] : "") + "]\n";
        break;
      case TableKind::Array:
        out += "text = " + Quoted(table.texts.empty() ? "" : table.texts[0]) + "\n";
        break;
      case TableKind::Glyph:
        out += "glyph = " + ArtString(table.glyph) + "\n";
        break;
      case TableKind::Cgram:
        break;
    }
  }
  return out;
}

std::string StatusMessage(FieldStatus status, const StringFacts& facts, std::string_view expected) {
  if (status == FieldStatus::Unmapped && facts.firstUnmapped) {
    return "character " + std::to_string(*facts.firstUnmapped) + " has no display code";
  }
  if (status == FieldStatus::WrongLength) {
    return std::to_string(facts.length) + (facts.length == 1 ? " character, " : " characters, ") +
           std::string(expected) + " expected";
  }
  return {};
}

BuildOutput BuildProject(const Project& project, std::string_view source) {
  // The texts of every table, in order, for the plan.
  std::vector<std::string> texts;
  for (const TableSource& table : project.tables) {
    texts.insert(texts.end(), table.texts.begin(), table.texts.end());
  }
  const RomReading reading(*FindRomProfile(project.rom), project.foldCase, project.plan, texts,
                           project.bank, project.userCharacters);
  TableSettings settings;
  settings.format = FindOutputFormat(project.format);
  settings.text = reading.Text();
  settings.write.progmem = project.progmem;
  BuildOutput output;
  output.text =
      CommentLine(*settings.format, "Generated by lcdtables-cli from " + std::string(source) +
                                        ": edit the project, not this file.");
  if (settings.format->name == "c") output.text += "#include <stdint.h>\n";
  for (const TableSource& table : project.tables) {
    WrittenTable written;
    if (table.kind == TableKind::Cgram) {
      TableSource with_bank = table;  // the project's bank, planned or not
      with_bank.bank = reading.Bank();
      written = MakeTable(with_bank, settings);
    } else {
      written = MakeTable(table, settings);
    }
    output.text.append("\n").append(written.text);
    for (std::size_t i = 0; i < written.statuses.size(); ++i) {
      const std::string message =
          StatusMessage(written.statuses[i], written.facts[i], Expected(table.kind));
      if (message.empty()) continue;
      output.flags.push_back("table " + table.label + ": " + std::string(TextName(table.kind, i)) +
                             ": " + message);
    }
  }
  // A plan needs its bank in the firmware: TBL_CGRAM at the end, unless the
  // project has its table already.
  const bool has_bank =
      std::any_of(project.tables.begin(), project.tables.end(),
                  [](const TableSource& t) { return t.kind == TableKind::Cgram; });
  if (project.plan && !has_bank) {
    TableSource bank;
    bank.kind = TableKind::Cgram;
    bank.bank = reading.Bank();
    output.text.append("\n").append(MakeTable(bank, settings).text);
  }
  for (const std::string& message : reading.PlanMessages())
    output.flags.push_back("plan: " + message);
  return output;
}

}  // namespace lcd
