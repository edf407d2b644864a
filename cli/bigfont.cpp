// bigfont: big characters cut into cells and drawn with the ROM's glyphs and
// at most a few user characters. And what the commands that write a big
// font's or a bar's tables share.
#include "cli/command.h"
#include "cli/messages.h"

#include <filesystem>

namespace lcd::cli {
namespace {

const OptionRow kFontOptions[] = {
    {"--slots", "N", "at most N user characters (1 to 8; 8 when left out)"},
    {"--builtin", "NAME", "a built-in font instead of FILE: 2x2, 3x2 or 2x4 big digits"},
};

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
  const PartOutput output = PartOutputOf(session, call, "BIGFONT");
  const Workspace workspace(output.project);
  const FontFit fit =
      FitBigFont(*font, workspace.Reading().Profile().Glyphs(), slots, output.project.userCodeBase);
  WritePartTables(session, output, BigFontTables(*font, fit, output.label));
  for (std::size_t i = 0; i < font->chars.size(); ++i) {
    if (fit.wrong[i] == 0) continue;
    session.Flag("character '" + font->chars[i].name + "'",
                 std::to_string(fit.wrong[i]) + " dots drawn wrong with " + std::to_string(slots) +
                     " user characters");
  }
}

}  // namespace

BigFont ReadBigFont(Session& session, const std::string& name, std::string_view what) {
  if (auto builtin = BuiltinBigFont(name)) return std::move(*builtin);
  if (name != "-" && !std::filesystem::exists(name)) {
    throw Failure{std::string(what) + ": '" + name + "' is neither a built-in font (" +
                  BuiltinNames() + ") nor a file"};
  }
  std::string text = ReadArt(session, name);
  session.Decode(text, std::string(what) + " '" + name + "'");
  auto parsed = ParseBigFont(text, "BIGFONT");
  if (auto* error = std::get_if<BigFontError>(&parsed)) {
    throw Failure{std::string(what) + " '" + name + "': " + Words(MessageOf(*error))};
  }
  return std::get<BigFont>(std::move(parsed));
}

PartOutput PartOutputOf(Session& session, const Invocation& call, std::string_view label) {
  PartOutput output{OneTableProject(call, {}), std::string(label)};
  output.project.tables.clear();
  if (const std::string* given = call.Option("--label")) output.label = *given;
  if (output.project.progmem && output.project.format != "c") {
    session.Warn("--progmem: only the format c writes PROGMEM");
  }
  return output;
}

void WritePartTables(Session& session, const PartOutput& output, const std::vector<Table>& tables) {
  const OutputFormat& format =
      FormatFor(*FindOutputFormat(output.project.format), TableKind::Array);
  std::vector<std::string> labels;
  for (const Table& table : tables) labels.push_back(table.label);
  if (const auto problem = LabelsProblem(format, labels)) throw Failure{Words(*problem)};
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i > 0) session.Write("\n");
    session.Write(WriteTable(tables[i], format, {output.project.progmem}));
  }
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

}  // namespace lcd::cli
