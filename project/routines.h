// The routines that show a project's tables on its module, written after
// the tables in the project's format (c, arduino, avr, gas for avr, pic):
// each screen shown after the one before it and after any screen, the bank
// loaded, a text table written at a row, a big font's characters put and a
// bar set to a level at a column and row. They send every byte through two
// functions the firmware gives (its hooks) and read the tables by their
// labels, as the build writes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codes/listing.h"
#include "codes/message.h"
#include "project/bigfont.h"
#include "project/project_file.h"
#include "project/screens.h"

namespace lcd {

// The formats that have routines (c, arduino, avr, gas, pic) and the
// targets of gas that have them (avr).
std::vector<std::string> RoutineFormatNames();
std::vector<std::string> RoutineTargetNames();
// Whether the format has routines (for gas, those of the avr target).
bool HasRoutines(std::string_view format);

// Why the project's routines cannot be written: its format has none, gas
// for another target than avr, or screens that disagree on the module the
// routines put big characters and bars on; nothing when they can.
std::optional<Message> RoutinesProblem(const Project& project);

struct WrittenRoutines {
  std::string text;                 // every line ended by "\n"
  std::vector<std::string> labels;  // the labels they define
  std::vector<std::string> calls;   // the firmware's names they call: the hooks
};

// The routines of the build's tables: the project's (read with text), its
// planned bank when it writes one (bank), and its screens with the big
// fonts and bars where they place them. The project must have no
// RoutinesProblem.
WrittenRoutines WriteRoutines(const Project& project, const TextOptions& text, bool planned_bank,
                              const ScreenPlan& screens);

}  // namespace lcd
