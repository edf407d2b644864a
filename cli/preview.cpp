// preview: what the display shows, as a PNG picture or as text art.
#include <algorithm>

#include "cli/command.h"
#include "cli/output_file.h"
#include "cli/png.h"
#include "display/preview.h"
#include "project/bigfont.h"
#include "project/screens.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"--size", "CxR",
     "the display: 8x1, 8x2, 16x1, 16x2 (the default), 16x4, 20x2, 20x4, 24x2, "
     "40x2 or 40x4"},
    {"--scheme", "S", "green (yellow-green, the default) or blue"},
    {"--bank", "FILE", "the user characters, a bank file"},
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

void RunPreview(Session& session, const Invocation& call) {
  DisplaySize size;
  if (const std::string* name = call.Option("--size")) {
    const auto parsed = ParseDisplaySize(*name);
    if (!parsed) throw Failure{"preview: unknown size '" + *name + "' (" + SizeNames() + ")"};
    size = *parsed;
  }
  ColourScheme scheme = ColourScheme::Green;
  if (const std::string* name = call.Option("--scheme")) {
    const auto parsed = ParseColourScheme(*name);
    if (!parsed) throw Failure{"preview: unknown scheme '" + *name + "' (green or blue)"};
    scheme = *parsed;
  }
  const bool art = call.Has("--text");
  const std::string* output = call.Option("-o");
  if (output == nullptr && !art) throw Failure{"preview: -o FILE.png expected (or -o - )"};
  if (call.Has("--page") && size.rows < 2) throw Failure{"preview --page: a page has two rows"};
  if (call.operands.size() > static_cast<std::size_t>(size.rows)) {
    throw Failure{"preview: " + std::to_string(call.operands.size()) + " texts, one a row, for " +
                  std::to_string(size.rows) + (size.rows == 1 ? " row" : " rows")};
  }
  OutputFiles files;
  if (const std::string* name = call.Option("--screen")) {
    if (call.operands.size() != 1) throw Failure{"preview --screen: 1 project file expected"};
    files.Reads(call.operands[0]);
    Workspace workspace(ReadProject(call.operands[0]));
    LoadFont(workspace);
    if (!workspace.Current().font.empty()) files.Reads(workspace.Current().font);
    const ScreenPlan plan = PlanScreens(workspace.Current(), workspace.Reading());
    const auto screen = std::find_if(plan.screens.begin(), plan.screens.end(),
                                     [&](const PlannedScreen& s) { return s.name == *name; });
    if (screen == plan.screens.end()) {
      throw Failure{"preview --screen: the project has no screen '" + *name + "'"};
    }
    if (call.Has("--size")) throw Failure{"preview --screen: the screen has its own size"};
    const ControllerBanks banks = {screen->Bank(0), screen->Bank(1)};
    const RomGlyphs& rom = workspace.Reading().Profile().Glyphs();
    std::string picture =
        art ? RenderDisplayArt(screen->Shown(), screen->size, banks, rom)
            : EncodePng(RenderDisplay(screen->Shown(), screen->size, scheme, banks, rom));
    if (output == nullptr || *output == "-") {
      session.WriteBytes(picture);
    } else {
      files.Writes(*output, std::move(picture));
      files.Commit();
    }
    for (const lcd::Flag& flag : screen->flags) session.Flag(flag);
    return;
  }
  if (call.Has("--big") || call.Has("--bar")) {
    // Big characters or a bar, drawn with their own user characters.
    Project settings;
    static_cast<ProjectSettings&>(settings) = call.global.settings;
    const Workspace workspace(settings);
    const RomGlyphs& rom = workspace.Reading().Profile().Glyphs();
    DisplayText text;
    CharacterBank bank{};
    if (const std::string* name = call.Option("--big")) {
      if (!BuiltinBigFont(*name)) files.Reads(*name);
      const std::optional<BigFont> font = ReadBigFont(session, *name, "preview --big");
      std::string joined;
      for (std::string line : call.operands) {
        session.Decode(line, "text");
        joined += line;
      }
      const FontFit fit = FitBigFont(*font, rom, 8);
      text = BigText(*font, fit, joined);
      bank = BankFrom(fit.glyphs);
    } else {
      const int width = ParseNumber(*call.Option("--bar"), 1, 40, "preview --bar");
      const int height = BarHeightOption(call, "preview");
      const BarKind kind = BarKindOption(call, "preview");
      const BarDesign bar = DesignBar(kind, width, height, rom);
      const int level = call.Has("--level") ? ParseNumber(*call.Option("--level"), 0,
                                                          static_cast<int>(bar.levels.size()) - 1,
                                                          "preview --level")
                                            : 0;
      text = BarAt(bar, kind, level);
      bank = BankFrom(bar.glyphs);
    }
    std::string picture = art ? RenderDisplayArt(text, size, bank, rom)
                              : EncodePng(RenderDisplay(text, size, scheme, bank, rom));
    if (output == nullptr || *output == "-") {
      session.WriteBytes(picture);
    } else {
      files.Writes(*output, std::move(picture));
      files.Commit();
    }
    return;
  }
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
  std::vector<lcd::Flag> flags;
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
      flags.push_back({"", what,
                       "character " + std::to_string(*facts.firstUnmapped) +
                           " has no display code (shown as code 255)"});
    }
    if (facts.length > static_cast<std::size_t>(size.columns)) {
      flags.push_back(
          {"", what, Characters(facts.length) + ", " + std::to_string(size.columns) + " fit"});
    }
  }
  const RomGlyphs& rom = workspace.Reading().Profile().Glyphs();
  const CharacterBank& bank = workspace.ShownBank();
  std::string picture = art ? RenderDisplayArt(text, size, bank, rom)
                            : EncodePng(RenderDisplay(text, size, scheme, bank, rom));
  if (picture.empty()) throw Failure{"preview: the picture could not be made"};
  if (output == nullptr || *output == "-") {
    session.WriteBytes(picture);
  } else {
    files.Writes(*output, std::move(picture));
    files.Commit();
  }
  for (const lcd::Flag& flag : flags) session.Flag(flag);
  for (const lcd::Flag& flag : workspace.PlanFlags()) session.Flag(flag);
}

}  // namespace

const Command& PreviewCommand() {
  static const Command command{
      "preview",
      "([--] TEXT... | --page N | --screen NAME PROJECT.toml | --big FONT TEXT... | --bar W)",
      "what the display shows, one TEXT a row, as a PNG picture or, with --text, as text art\n",
      kOptions, RunPreview};
  return command;
}

}  // namespace lcd::cli
