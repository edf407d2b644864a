#include "project/project_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <set>

#include "codes/text_encoding.h"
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

TableSource TableOfNode(const toml::table& entry, const OutputFormat& format) {
  CheckKeys(entry, {"name", "kind", "texts", "text", "glyph"}, " in a table");
  TableSource source;
  const toml::node* kind = entry.get("kind");
  if (kind == nullptr) Fail(entry, "a table needs a kind (" + TableKindNames() + ")");
  const auto parsed = ParseTableKind(String(*kind, "kind"));
  if (!parsed) {
    Fail(*kind, "unknown kind '" + String(*kind, "kind") + "' (" + TableKindNames() + ")");
  }
  source.kind = *parsed;
  if (const toml::node* name = entry.get("name")) {
    source.label = String(*name, "name");
    if (const auto problem = LabelProblem(FormatFor(format, source.kind), source.label)) {
      Fail(*name, *problem);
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
    if (glyphs == nullptr) Fail(*bank, "bank must be an array of glyph art: bank = ['''…''', …]");
    if (glyphs->size() > kUserCharacters) {
      Fail(*bank, "bank has " + std::to_string(glyphs->size()) +
                      " glyphs: the display has eight user characters");
    }
    for (std::size_t slot = 0; slot < glyphs->size(); ++slot) {
      project.bank[slot] = GlyphOf(*glyphs->get(slot), "bank glyph " + std::to_string(slot));
    }
  }
  const OutputFormat& format = *FindOutputFormat(project.format);
  if (const toml::node* tables = root.get("table")) {
    const toml::array* entries = tables->as_array();
    if (entries == nullptr) Fail(*tables, "table must be written [[table]]");
    for (const toml::node& node : *entries) {
      const toml::table* entry = node.as_table();
      if (entry == nullptr) Fail(node, "table must be written [[table]]");
      TableSource source = TableOfNode(*entry, format);
      for (const TableSource& earlier : project.tables) {
        if (!SameLabel(format, earlier.label, source.label)) continue;
        if (earlier.label == source.label)
          Fail(*entry, "a second table named '" + source.label + "'");
        Fail(*entry, "the tables '" + earlier.label + "' and '" + source.label +
                         "' are one label for " + std::string(format.tool) +
                         ", which reads labels without regard to case");
      }
      project.tables.push_back(std::move(source));
    }
  }
  return project;
}

}  // namespace

ProjectError ErrorAt(std::string_view text, std::size_t offset, std::string message) {
  ProjectError error{std::move(message), 1, 1};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++error.line;
      error.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++error.column;
    }
  }
  return error;
}

std::variant<Project, ProjectError> ParseProject(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (const auto bad = FindInvalidUtf8(bytes)) {
    return ErrorAt(bytes, *bad, "invalid UTF-8: a project file is UTF-8 text");
  }
  try {
    const toml::table root = toml::parse(bytes);
    return ProjectOf(root);
  } catch (const toml::parse_error& error) {
    return ProjectError{std::string(error.description()), error.source().begin.line,
                        error.source().begin.column};
  } catch (const Problem& problem) {
    return ProjectError{problem.message, problem.where.begin.line, problem.where.begin.column};
  }
}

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

std::string TomlGlyph(const Glyph& glyph) {
  return "'''\n" + GlyphArt(glyph) + "'''";
}

std::string TomlBank(const CharacterBank& bank) {
  std::string out = "[\n";
  for (const Glyph& glyph : bank) out += TomlGlyph(glyph) + ",\n";
  return out + "]";
}

std::string TomlContent(const TableSource& table) {
  const auto text = [&](std::size_t i) {
    return TomlString(i < table.texts.size() ? table.texts[i] : std::string());
  };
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
  if (!key.empty()) out.append(key).append(" = ").append(TomlContent(table)).append("\n");
  return out;
}

std::span<const SettingKey> SettingKeys() {
  static constexpr SettingKey kKeys[] = {
      {"format", [](const ProjectSettings& s) { return TomlString(s.format); }, true},
      {"progmem", [](const ProjectSettings& s) { return TomlBool(s.progmem); }, false},
      {"user_characters", [](const ProjectSettings& s) { return TomlBool(s.userCharacters); },
       true},
      {"rom", [](const ProjectSettings& s) { return TomlString(s.rom); }, false},
      {"fold_case", [](const ProjectSettings& s) { return TomlBool(s.foldCase); }, false},
      {"plan", [](const ProjectSettings& s) { return TomlBool(s.plan); }, false},
  };
  return kKeys;
}

std::string ProjectToml(const Project& project) {
  std::string out = "# lcdtables project: the tables of a firmware.\n";
  const ProjectSettings defaults;
  for (const SettingKey& setting : SettingKeys()) {
    const std::string value = setting.value(project);
    if (setting.always || value != setting.value(defaults)) {
      out.append(setting.key).append(" = ").append(value).append("\n");
    }
  }
  out += "bank = " + TomlBank(project.bank) + "\n";
  for (const TableSource& table : project.tables) out.append("\n").append(TomlTable(table));
  return out;
}

}  // namespace lcd
