#include "project/project_edit.h"

#include <toml++/toml.h>

#include <algorithm>
#include <vector>

namespace lcd {
namespace {

// A piece of the text to be put in place of [begin, end).
struct Edit {
  std::size_t begin;
  std::size_t end;
  std::string text;
};

// Byte offsets of toml++'s positions (1-based lines, columns counting
// characters) in one text.
class Positions {
 public:
  explicit Positions(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }

  std::size_t Offset(const toml::source_position& at) const {
    if (at.line == 0 || at.line > starts_.size()) return text_.size();
    std::size_t i = starts_[at.line - 1];
    for (std::size_t column = 1; column < at.column && i < text_.size(); ++column) {
      ++i;  // past one character, all its bytes
      while (i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
  }

  // Where the line after the one holding at begins.
  std::size_t NextLine(const toml::source_position& at) const {
    return at.line < starts_.size() ? starts_[at.line] : text_.size();
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// The edits that write a project's changes into the text of its file.
class Editor {
 public:
  Editor(std::string_view source, const toml::table& root)
      : source_(source), root_(root), positions_(source) {}

  void Settings(const Project& before, const Project& after);
  void Tables(const Project& before, const Project& after);
  void Screens(const Project& before, const Project& after);
  void BigFonts(const Project& before, const Project& after);
  // The text with every edit made and the new entries at its end.
  std::string Result() &&;

 private:
  void Replace(const toml::node& node, std::string value) {
    edits_.push_back({positions_.Offset(node.source().begin), positions_.Offset(node.source().end),
                      std::move(value)});
  }
  // Where keys the root lacks go: after its last key, or before the first
  // table.
  std::size_t RootEnd() const;
  // The file's [[table]] entry that table is: the one of its name, else the
  // first of its kind; none when the file has neither.
  const toml::table* TableEntry(const TableSource& table) const;
  // The entry of an array of tables ([[screen]], [[bigfont]]) with the
  // name, or none.
  const toml::table* Named(std::string_view key, const std::string& name) const;

  std::string_view source_;
  const toml::table& root_;
  Positions positions_;
  std::vector<Edit> edits_;
  std::string appended_;  // entries the file lacks, for its end
};

std::size_t Editor::RootEnd() const {
  std::size_t end = 0;
  bool has_keys = false;
  for (const auto& [key, node] : root_) {
    if (node.is_array_of_tables()) continue;
    end = std::max(end, positions_.NextLine(node.source().end));
    has_keys = true;
  }
  if (has_keys) return end;
  // Before the first table of any kind ([[screen]] may come before
  // [[table]]): a key after a table's header would be the table's.
  std::size_t first = source_.size();
  bool has_tables = false;
  for (const auto& [key, node] : root_) {
    if (!node.is_array_of_tables() || node.as_array()->empty()) continue;
    first = std::min(first, positions_.Offset(node.as_array()->front().source().begin));
    has_tables = true;
  }
  return has_tables ? first : 0;
}

void Editor::Settings(const Project& before, const Project& after) {
  std::string added_keys;
  const auto set = [&](std::string_view key, std::string value) {
    if (const toml::node* node = root_.get(key)) {
      Replace(*node, std::move(value));
    } else {
      added_keys.append(key).append(" = ").append(value).append("\n");
    }
  };
  for (const SettingKey& setting : SettingKeys()) {
    const std::string value = setting.value(after);
    if (value != setting.value(before)) set(setting.key, value);
  }
  if (after.bank != before.bank) set("bank", TomlBank(after.bank));
  if (added_keys.empty()) return;
  // On a line of their own, after a last line that has no line break too.
  const std::size_t end = RootEnd();
  const bool own_line = end == 0 || source_[end - 1] == '\n';
  edits_.push_back({end, end, (own_line ? "" : "\n") + added_keys});
}

const toml::table* Editor::TableEntry(const TableSource& table) const {
  const toml::node* list = root_.get("table");
  if (list == nullptr) return nullptr;
  const toml::table* first_of_kind = nullptr;
  for (const toml::node& node : *list->as_array()) {
    const toml::table* entry = node.as_table();
    const auto kind = ParseTableKind(entry->get("kind")->value_or(std::string_view()));
    if (kind != table.kind) continue;
    const toml::node* name = entry->get("name");
    const std::string label =
        name != nullptr ? name->value_or(std::string()) : std::string(DefaultLabel(table.kind));
    if (label == table.label) return entry;
    if (first_of_kind == nullptr) first_of_kind = entry;
  }
  return first_of_kind;
}

void Editor::Tables(const Project& before, const Project& after) {
  for (std::size_t i = 0; i < after.tables.size(); ++i) {
    const TableSource& table = after.tables[i];
    if (i < before.tables.size() && before.tables[i] == table) continue;
    const toml::table* entry = TableEntry(table);
    const std::string_view key = Kind(table.kind).key;
    if (entry == nullptr) {
      appended_.append("\n").append(TomlTable(table));
      continue;
    }
    const toml::node* content = key.empty() ? nullptr : entry->get(key);
    if (content == nullptr) continue;
    const toml::array* texts = content->as_array();
    if (texts != nullptr && texts->size() == table.texts.size()) {
      // Each string that changed, the array's own spacing kept.
      for (std::size_t t = 0; t < table.texts.size(); ++t) {
        if (texts->get(t)->value_or(std::string()) != table.texts[t]) {
          Replace(*texts->get(t), TomlString(table.texts[t]));
        }
      }
    } else {
      Replace(*content, TomlContent(table));
    }
  }
}

const toml::table* Editor::Named(std::string_view key, const std::string& name) const {
  const toml::node* list = root_.get(key);
  if (list == nullptr) return nullptr;
  for (const toml::node& node : *list->as_array()) {
    const toml::table* entry = node.as_table();
    if (entry->get("name")->value_or(std::string()) == name) return entry;
  }
  return nullptr;
}

void Editor::Screens(const Project& before, const Project& after) {
  // Found by name; a row that changed is written where it stands.
  for (std::size_t i = 0; i < after.screens.size(); ++i) {
    const ScreenSource& screen = after.screens[i];
    if (i < before.screens.size() && before.screens[i] == screen) continue;
    const toml::table* found = Named("screen", screen.name);
    if (found == nullptr) {
      appended_.append("\n").append(TomlScreen(screen));
      continue;
    }
    const toml::array* rows = found->get("rows")->as_array();
    if (rows->size() == screen.rows.size()) {
      for (std::size_t r = 0; r < screen.rows.size(); ++r) {
        if (rows->get(r)->value_or(std::string()) != screen.rows[r]) {
          Replace(*rows->get(r), TomlString(screen.rows[r]));
        }
      }
    } else {
      Replace(*found->get("rows"), TomlStrings(screen.rows));
    }
  }
}

void Editor::BigFonts(const Project& before, const Project& after) {
  // Found by name: their characters, size and slots.
  for (std::size_t i = 0; i < after.bigfonts.size(); ++i) {
    const BigFontSource& font = after.bigfonts[i];
    if (i < before.bigfonts.size() && before.bigfonts[i] == font) continue;
    const toml::table* found = Named("bigfont", font.name);
    if (found == nullptr) {
      appended_.append("\n").append(TomlBigFont(font));
      continue;
    }
    Replace(*found->get("chars"), TomlArt(font.chars));
    const auto set_in = [&](std::string_view key, std::string value, bool given) {
      if (const toml::node* node = found->get(key)) {
        Replace(*node, std::move(value));
      } else if (given) {
        const std::size_t at = positions_.NextLine(found->source().end);
        edits_.push_back({at, at, std::string(key) + " = " + value + "\n"});
      }
    };
    set_in("size", TomlString(font.size), !font.size.empty());
    set_in("slots", std::to_string(font.slotLimit), font.slotLimit != 8);
  }
}

std::string Editor::Result() && {
  // From the end, so that each edit's offsets still hold.
  std::sort(edits_.begin(), edits_.end(),
            [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out(source_);
  for (const Edit& edit : edits_) out.replace(edit.begin, edit.end - edit.begin, edit.text);
  if (!appended_.empty()) {
    if (!out.empty() && !out.ends_with('\n')) out += '\n';
    out += appended_;
  }
  return out;
}

}  // namespace

std::variant<std::string, ProjectError> UpdateProjectText(std::string_view text,
                                                          const Project& before,
                                                          const Project& after) {
  if (auto parsed = ParseProject(text); auto* error = std::get_if<ProjectError>(&parsed)) {
    return *error;
  }
  std::string_view source = text;
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  const std::size_t skipped = text.size() - source.size();
  const toml::table root = toml::parse(source);
  Editor editor(source, root);
  editor.Settings(before, after);
  editor.Tables(before, after);
  editor.Screens(before, after);
  editor.BigFonts(before, after);
  return std::string(text.substr(0, skipped)) + std::move(editor).Result();
}

}  // namespace lcd
