// screens: how a project's screens use the user characters, screen by screen.
#include <cstdio>

#include "cli/command.h"
#include "cli/messages.h"
#include "project/screens.h"

namespace lcd::cli {
namespace {

std::string Padded(std::string text, std::size_t width) {
  const auto columns = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

void RunScreens(Session& session, const Invocation& call) {
  if (call.operands.size() != 1) {
    throw Failure{"screens: 1 project file expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  const std::string& path = call.operands[0];
  Workspace workspace(ReadProject(path));
  LoadFont(workspace);
  const ScreenPlan& plan = workspace.Screens();
  if (plan.screens.empty()) throw Failure{"screens: the project has no [[screen]]"};
  if (plan.problem) throw Failure{path + ": " + Words(MessageOf(*plan.problem))};
  std::size_t name_width = 6;
  for (const PlannedScreen& screen : plan.screens) {
    name_width = std::max(name_width, screen.name.size() + 1);
  }
  std::string out = Padded("screen", name_width) + " size   used  loads  slots\n";
  std::size_t loads = 0, whole = 0;
  for (const PlannedScreen& screen : plan.screens) {
    for (int controller = 0; controller < screen.controllers; ++controller) {
      const auto c = static_cast<std::size_t>(controller);
      std::string slots;
      std::size_t used = 0;
      for (int slot = 0; slot < kUserCharacters; ++slot) {
        if (!screen.SlotGlyph(controller, slot)) continue;
        ++used;
        slots += (slots.empty() ? "" : ", ") + std::to_string(slot) + " " +
                 screen.Shows(controller, slot);
      }
      loads += screen.loads[c].size();
      whole += used;
      std::string name = screen.name;
      if (screen.controllers > 1) name += controller == 0 ? " E1" : " E2";
      out += Padded(name, name_width) + " " + Padded(DisplaySizeName(screen.size), 6) + " " +
             Padded(std::to_string(used), 5) + " " +
             Padded(std::to_string(screen.loads[c].size()), 6) + " " + slots + "\n";
    }
  }
  out += "slots loaded in all: " + std::to_string(loads) +
         " (each screen loading all its own: " + std::to_string(whole) + ")\n";
  session.Write(out);
  for (const PlannedScreen& screen : plan.screens) {
    for (const lcd::Flag& flag : screen.flags) session.Flag(flag);
    for (const Message& note : screen.notes) session.Warn(Words(note));
  }
}

}  // namespace

const Command& ScreensCommand() {
  static const Command command{
      "screens",
      "PROJECT.toml",
      "how the project's screens use the user characters: each screen's slots, and how many\n"
      "it loads after the screen before it\n",
      {},
      RunScreens};
  return command;
}

}  // namespace lcd::cli
