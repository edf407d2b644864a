// bar: the cells of a bar graph or progress bar, its user characters and
// each level's codes.
#include "cli/command.h"

namespace lcd::cli {
namespace {

const OptionRow kBarOptions[] = {
    {"--width", "W", "a horizontal bar's length in cells (1 to 40)"},
    {"--kind", "K", "horizontal (the default) or vertical"},
    {"--height", "H", "a vertical bar's height in cells (1 to 4; 1 when left out)"},
};

void RunBar(Session& session, const Invocation& call) {
  if (!call.operands.empty()) throw Failure{"bar takes no operands"};
  const BarKind kind = BarKindOption(call, "bar");
  int width = 1;
  if (kind == BarKind::Horizontal) {
    if (!call.Has("--width")) throw Failure{"bar: --width W expected (or --kind vertical)"};
    width = ParseNumber(*call.Option("--width"), 1, 40, "bar --width");
  } else if (call.Has("--width")) {
    throw Failure{"bar --width: a vertical bar is one cell wide (--height H gives its length)"};
  }
  const int height = BarHeightOption(call, "bar");
  const PartOutput output = PartOutputOf(session, call, "BAR");
  const Workspace workspace(output.project);
  const BarDesign bar = DesignBar(kind, width, height, workspace.Reading().Profile().Glyphs(),
                                  output.project.userCodeBase);
  WritePartTables(session, output, BarTables(bar, output.label));
}

}  // namespace

BarKind BarKindOption(const Invocation& call, std::string_view command) {
  const std::string* name = call.Option("--kind");
  if (name == nullptr || *name == "horizontal") return BarKind::Horizontal;
  if (*name == "vertical") return BarKind::Vertical;
  throw Failure{std::string(command) + " --kind: '" + *name + "' (horizontal or vertical)"};
}

int BarHeightOption(const Invocation& call, std::string_view command) {
  const std::string* height = call.Option("--height");
  if (height == nullptr) return 1;
  if (BarKindOption(call, command) == BarKind::Horizontal) {
    throw Failure{std::string(command) +
                  " --height: a horizontal bar is one cell high (--kind vertical for a bar H "
                  "cells high)"};
  }
  return ParseNumber(*height, 1, 4, std::string(command) + " --height");
}

const Command& BarCommand() {
  static const Command command{
      "bar",
      "(--width W | --kind vertical [--height H])",
      "the cells of a bar graph or progress bar: its user characters and, level by level,\n"
      "the codes of its cells\n",
      kBarOptions,
      RunBar,
      true};
  return command;
}

}  // namespace lcd::cli
