// preview: what the display shows, as a PNG picture or as text art.
#include "project/preview.h"

#include <algorithm>

#include "cli/command.h"
#include "cli/messages.h"
#include "cli/output_file.h"
#include "cli/png.h"
#include "project/bigfont.h"
#include "project/screens.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"--size", "CxR",
     "the display: 8x1, 8x2, 16x1, 16x2 (the default), 16x4, 20x2, 20x4, 24x2, "
     "40x2 or 40x4"},
    {"--scheme", "S", "green (yellow-green, the default) or blue, for the picture"},
    {"--bank", "FILE", "the user characters of the texts, a bank file"},
    {"-o", "FILE", "the PNG picture into FILE; - for standard output"},
    {"--text", "", "the display as text art on standard output instead"},
    {"--page", "N", "page N (1 to 14) of the ROM test instead of texts"},
    {"--screen", "NAME",
     "the screen NAME of the project file given instead of texts, with its "
     "own user characters"},
    {"--big", "FONT",
     "the TEXT in big characters of FONT: a built-in one (2x2, 3x2, 2x4) or a font file"},
    {"--bar", "W", "a bar of W cells instead of texts, at --level N"},
    {"--level", "N", "the bar's level"},
    {"--kind", "K", "the bar's kind: horizontal (the default) or vertical"},
    {"--height", "H", "a vertical bar's height in cells"},
};

std::string SizeNames() {
  std::string names;
  for (const DisplaySize size : kDisplaySizes)
    names += (names.empty() ? "" : ", ") + DisplaySizeName(size);
  return names;
}

std::string Characters(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " character" : " characters");
}

// The options that do nothing with the others given: refused, so that no
// option is dropped without a word.
void RefuseWhatDoesNothing(const Invocation& call) {
  const bool art = call.Has("--text");
  if (art && call.Has("-o")) {
    throw Failure{"preview: --text writes text art to standard output; -o is the PNG picture's"};
  }
  if (art && call.Has("--scheme")) {
    throw Failure{"preview: --scheme colours the PNG picture, and --text writes none"};
  }
  std::vector<std::string> sources;
  for (const char* source : {"--page", "--screen", "--big", "--bar"}) {
    if (call.Has(source)) sources.emplace_back(source);
  }
  if (sources.size() > 1) {
    throw Failure{"preview: " + sources[0] + " and " + sources[1] +
                  " are two pictures: one of them"};
  }
  for (const char* option : {"--level", "--kind", "--height"}) {
    if (call.Has(option) && !call.Has("--bar")) {
      throw Failure{"preview " + std::string(option) + ": a bar's, with --bar W"};
    }
  }
  if (!sources.empty() && call.Has("--bank")) {
    throw Failure{"preview --bank: the user characters of texts; " + sources[0] + " draws its own"};
  }
  if (call.Has("--bar") && !call.operands.empty()) throw Failure{"preview --bar takes no texts"};
}

// A preview's problems, as flags of what.
void FlagProblems(Session& session, std::string_view what, const Preview& preview) {
  for (const PreviewProblem& problem : preview.problems) {
    session.Flag(what, Words(MessageOf(problem)));
  }
  for (const lcd::Flag& flag : preview.flags) session.Flag(flag);
  for (const Message& note : preview.notes) session.Warn(Words(note));
}

// The picture of what the module shows, or its art, to standard output or
// into the file -o names (the scheme is known to be one).
void Show(Session& session, const Invocation& call, OutputFiles& files, const Preview& preview) {
  ColourScheme scheme = ColourScheme::Green;
  if (const std::string* name = call.Option("--scheme")) scheme = *ParseColourScheme(*name);
  std::string picture = call.Has("--text")
                            ? RenderCellsArt(preview.cells, preview.size)
                            : EncodePng(RenderCells(preview.cells, preview.size, scheme));
  if (picture.empty()) throw Failure{"preview: the picture could not be made"};
  const std::string* output = call.Option("-o");
  if (output == nullptr || *output == "-") {
    session.WriteBytes(picture);
  } else {
    files.Writes(*output, std::move(picture));
    files.Commit();
  }
}

void RunScreen(Session& session, const Invocation& call, OutputFiles& files,
               const std::string& name) {
  if (call.operands.size() != 1) throw Failure{"preview --screen: 1 project file expected"};
  if (call.Has("--size")) throw Failure{"preview --screen: the screen has its own size"};
  files.Reads(call.operands[0]);
  Workspace workspace(ReadProject(call.operands[0]));
  LoadFont(workspace);
  if (!workspace.Current().font.empty()) files.Reads(workspace.Current().font);
  const std::vector<ScreenSource>& screens = workspace.Current().screens;
  const auto screen = std::find_if(screens.begin(), screens.end(),
                                   [&](const ScreenSource& s) { return s.name == name; });
  if (screen == screens.end()) {
    throw Failure{"preview --screen: the project has no screen '" + name + "'"};
  }
  const Preview preview = PreviewScreen(workspace.Current(), workspace.Reading(),
                                        static_cast<std::size_t>(screen - screens.begin()));
  Show(session, call, files, preview);
  FlagProblems(session, "screen " + name, preview);
}

void RunBigOrBar(Session& session, const Invocation& call, OutputFiles& files, DisplaySize size) {
  Project settings;
  static_cast<ProjectSettings&>(settings) = call.global.settings;
  const Workspace workspace(settings);
  const RomGlyphs& rom = workspace.Reading().Profile().Glyphs();
  if (const std::string* name = call.Option("--big")) {
    if (!BuiltinBigFont(*name)) files.Reads(*name);
    const BigFont font = ReadBigFont(session, *name, "preview --big");
    std::string joined;
    for (std::string line : call.operands) {
      session.Decode(line, "text");
      joined += line;
    }
    const Preview preview = PreviewBigText(font, kUserCharacters, joined, size, rom);
    Show(session, call, files, preview);
    FlagProblems(session, "big text", preview);
    return;
  }
  const int width = ParseNumber(*call.Option("--bar"), 1, 40, "preview --bar");
  const BarKind kind = BarKindOption(call, "preview");
  const int height = BarHeightOption(call, "preview");
  const int levels = PreviewBar(kind, width, height, 0, size, rom).levels;
  const int level = call.Has("--level")
                        ? ParseNumber(*call.Option("--level"), 0, levels - 1, "preview --level")
                        : 0;
  const Preview preview = PreviewBar(kind, width, height, level, size, rom);
  Show(session, call, files, preview);
  FlagProblems(session, "bar", preview);
}

void RunTexts(Session& session, const Invocation& call, OutputFiles& files, DisplaySize size) {
  Project project;
  static_cast<ProjectSettings&>(project) = call.global.settings;
  if (const std::string* bank = call.Option("--bank")) {
    project.bank = ReadBank(session, *bank);
    files.Reads(*bank);
  }
  std::vector<std::string> lines = call.operands;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    session.Decode(lines[row], "row " + std::to_string(row + 1));
    TableSource source;  // each row a text the plan reads
    source.kind = TableKind::Array;
    source.texts = {lines[row]};
    project.tables.push_back(std::move(source));
  }
  Workspace workspace(std::move(project));
  LoadFont(workspace);
  if (!workspace.Current().font.empty()) files.Reads(workspace.Current().font);
  DisplayText text;
  std::vector<std::pair<std::string, std::string>> flags;  // what, and why
  if (const std::string* page = call.Option("--page")) {
    const int number = ParseNumber(*page, 1, kRomTestPages, "preview --page");
    if (!lines.empty()) throw Failure{"preview --page takes no texts"};
    text = RomTestPage(number);
  }
  for (std::size_t row = 0; row < lines.size(); ++row) {
    StringFacts facts;
    text.push_back(TextCodes(lines[row], workspace.Text(), &facts));
    const std::string what = "row " + std::to_string(row + 1);
    if (facts.firstUnmapped) {
      flags.emplace_back(what, "character " + std::to_string(*facts.firstUnmapped) +
                                   " has no display code (shown as code 255)");
    }
    if (facts.length > static_cast<std::size_t>(size.columns)) {
      flags.emplace_back(what,
                         Characters(facts.length) + ", " + std::to_string(size.columns) + " fit");
    }
  }
  Show(session, call, files,
       PreviewRows(text, size, workspace.ShownBank(), workspace.Reading().Profile().Glyphs()));
  for (const auto& [what, reason] : flags) session.Flag(what, reason);
  for (const lcd::Flag& flag : workspace.PlanFlags()) session.Flag(flag);
}

void RunPreview(Session& session, const Invocation& call) {
  DisplaySize size;
  if (const std::string* name = call.Option("--size")) {
    const auto parsed = ParseDisplaySize(*name);
    if (!parsed) throw Failure{"preview: unknown size '" + *name + "' (" + SizeNames() + ")"};
    size = *parsed;
  }
  if (const std::string* name = call.Option("--scheme"); name && !ParseColourScheme(*name)) {
    throw Failure{"preview: unknown scheme '" + *name + "' (green or blue)"};
  }
  if (!call.Has("-o") && !call.Has("--text")) {
    throw Failure{"preview: -o FILE.png expected (or -o - )"};
  }
  RefuseWhatDoesNothing(call);
  if (call.Has("--page") && size.rows < 2) throw Failure{"preview --page: a page has two rows"};
  OutputFiles files;
  if (const std::string* name = call.Option("--screen")) {
    RunScreen(session, call, files, *name);
    return;
  }
  if (call.Has("--big") || call.Has("--bar")) {
    RunBigOrBar(session, call, files, size);
    return;
  }
  if (call.operands.size() > static_cast<std::size_t>(size.rows)) {
    throw Failure{"preview: " + std::to_string(call.operands.size()) + " texts, one a row, for " +
                  std::to_string(size.rows) + (size.rows == 1 ? " row" : " rows")};
  }
  RunTexts(session, call, files, size);
}

}  // namespace

const Command& PreviewCommand() {
  static const Command command{
      "preview",
      "([--] TEXT... | --page N | --screen NAME PROJECT.toml | --big FONT TEXT... | --bar W)",
      "what the display shows, one TEXT a row, as a PNG picture or, with --text, as text art;\n"
      "what it cannot show (a big text or a bar larger than the display, characters a\n"
      "font lacks) is flagged\n",
      kOptions, RunPreview};
  return command;
}

}  // namespace lcd::cli
