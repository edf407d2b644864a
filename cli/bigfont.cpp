// bigfont: big characters cut into cells and drawn with the ROM's glyphs and
// at most a few user characters; bar: the cells of a bar graph.
#include "cli/command.h"

#include <filesystem>

namespace lcd::cli {
namespace {

const OptionRow kFontOptions[] = {
    {"--slots", "N", "at most N user characters (1 to 8; 8 when left out)"},
    {"--builtin", "NAME", "a built-in font instead of FILE: 2x2, 3x2 or 2x4 big digits"},
};

const OptionRow kBarOptions[] = {
    {"--width", "W", "the bar's length in cells (1 to 40)"},
    {"--kind", "K", "horizontal (the default) or vertical"},
    {"--height", "H", "a vertical bar's height in cells (1 to 4; 1 when left out)"},
};

// The settings of a command that writes tables of its own, and its label.
struct Output {
  Project project;
  std::string label;
};

Output OutputOf(Session& session, const Invocation& call, std::string_view label) {
  Output output{OneTableProject(call, {}), std::string(label)};
  output.project.tables.clear();
  if (const std::string* given = call.Option("--label")) output.label = *given;
  if (output.project.progmem && output.project.format != "c") {
    session.Warn("--progmem: only the format c writes PROGMEM");
  }
  return output;
}

void WriteTables(Session& session, const Output& output, const std::vector<Table>& tables) {
  const OutputFormat& format =
      FormatFor(*FindOutputFormat(output.project.format), TableKind::Array);
  std::vector<std::string> labels;
  for (const Table& table : tables) labels.push_back(table.label);
  if (const auto problem = LabelsProblem(format, labels)) throw Failure{*problem};
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i > 0) session.Write("\n");
    session.Write(WriteTable(tables[i], format, {output.project.progmem}));
  }
}

std::string BuiltinNames() {
  std::string names;
  for (const std::string_view name : BuiltinBigFontNames()) {
    names.append(names.empty() ? "" : ", ").append(name);
  }
  return names;
}

void RunBigFont(Session& session, const Invocation& call) {
  std::optional<BigFont> font;
  if (const std::string* name = call.Option("--builtin")) {
    if (!call.operands.empty()) throw Failure{"bigfont --builtin takes no file"};
    font = BuiltinBigFont(*name);
    if (!font) throw Failure{"bigfont --builtin: no font '" + *name + "' (" + BuiltinNames() + ")"};
  } else {
    if (call.operands.size() != 1) throw Failure{"bigfont: 1 font file expected (or --builtin)"};
    font = ReadBigFont(session, call.operands[0], "bigfont");
  }
  const int slots =
      call.Has("--slots") ? ParseNumber(*call.Option("--slots"), 1, 8, "bigfont --slots") : 8;
  const Output output = OutputOf(session, call, "BIGFONT");
  const Workspace workspace(output.project);
  const FontFit fit =
      FitBigFont(*font, workspace.Reading().Profile().Glyphs(), slots, output.project.userCodeBase);
  WriteTables(session, output, BigFontTables(*font, fit, output.label));
  for (std::size_t i = 0; i < font->chars.size(); ++i) {
    if (fit.wrong[i] == 0) continue;
    session.Flag("character '" + font->chars[i].name + "'",
                 std::to_string(fit.wrong[i]) + " dots drawn wrong with " + std::to_string(slots) +
                     " user characters");
  }
}

void RunBar(Session& session, const Invocation& call) {
  if (!call.operands.empty()) throw Failure{"bar takes no operands"};
  if (!call.Has("--width")) throw Failure{"bar: --width W expected"};
  const int width = ParseNumber(*call.Option("--width"), 1, 40, "bar --width");
  const int height = BarHeightOption(call, "bar");
  const BarKind kind = BarKindOption(call, "bar");
  const Output output = OutputOf(session, call, "BAR");
  const Workspace workspace(output.project);
  const BarDesign bar = DesignBar(kind, width, height, workspace.Reading().Profile().Glyphs(),
                                  output.project.userCodeBase);
  WriteTables(session, output, BarTables(bar, output.label));
}

}  // namespace

BigFont ReadBigFont(Session& session, const std::string& name, std::string_view what) {
  if (auto builtin = BuiltinBigFont(name)) return std::move(*builtin);
  if (name != "-" && !std::filesystem::exists(name)) {
    throw Failure{std::string(what) + ": '" + name + "' is neither a built-in font (" +
                  BuiltinNames() + ") nor a file"};
  }
  auto parsed = ParseBigFont(ReadArt(session, name), "BIGFONT");
  if (auto* error = std::get_if<InputError>(&parsed)) {
    throw Failure{std::string(what) + " '" + name + "': " + error->message};
  }
  return std::get<BigFont>(std::move(parsed));
}

BarKind BarKindOption(const Invocation& call, std::string_view command) {
  const std::string* name = call.Option("--kind");
  if (name == nullptr || *name == "horizontal") return BarKind::Horizontal;
  if (*name == "vertical") return BarKind::Vertical;
  throw Failure{std::string(command) + " --kind: '" + *name + "' (horizontal or vertical)"};
}

int BarHeightOption(const Invocation& call, std::string_view command) {
  const std::string* height = call.Option("--height");
  return height == nullptr ? 1 : ParseNumber(*height, 1, 4, std::string(command) + " --height");
}

const Command& BigFontCommand() {
  static const Command command{
      "bigfont",
      "[FILE | --builtin NAME]",
      "big characters of several cells each, from a font file (a line '= X' before each\n"
      "character's art): the user characters that draw them and each one's codes\n",
      kFontOptions,
      RunBigFont,
      true};
  return command;
}

const Command& BarCommand() {
  static const Command command{
      "bar",
      "--width W",
      "the cells of a bar graph or progress bar: its user characters and, level by level,\n"
      "the codes of its cells\n",
      kBarOptions,
      RunBar,
      true};
  return command;
}

}  // namespace lcd::cli
