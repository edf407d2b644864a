// What the display shows of a text in big characters, of a bar at a level
// and of a project's screen: its codes and user characters, worked out once
// for both front ends, and what of it the display cannot show, as kinds with
// their values for each front end to word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "display/preview.h"
#include "display/rom_profile.h"
#include "project/bar.h"
#include "project/bigfont.h"
#include "project/project_file.h"
#include "project/tables.h"

namespace lcd {

// Something asked for that the display does not show.
struct PreviewProblem {
  enum class Kind {
    TooWide,    // needed columns, of the display's limit: the rest is cut
    TooTall,    // needed rows, of the display's limit: the rest is cut
    NotInFont,  // characters: the text's that the big font lacks, each once
    WrongDots,  // count: the dots the font's user characters draw wrong; limit: their slots
  };
  Kind kind = Kind::TooWide;
  int needed = 0;
  int limit = 0;
  std::size_t count = 0;
  std::vector<std::string> characters;

  friend bool operator==(const PreviewProblem&, const PreviewProblem&) = default;
};

struct Preview {
  DisplaySize size;
  DisplayText text;
  ControllerBanks banks;  // the user characters of each controller
  std::vector<PreviewProblem> problems;
  std::vector<Flag> flags;     // a screen's: letters without a slot, rows not as expected
  std::vector<Message> notes;  // a screen's: the look-alikes it takes
  int levels = 0;              // a bar's: levels 0 to levels - 1
};

// text in big characters of font, drawn with at most slots user characters,
// from the display's top left.
Preview PreviewBigText(const BigFont& font, int slots, std::string_view text, DisplaySize size,
                       const RomGlyphs& rom);

// A bar of width cells (horizontal) or height cells (vertical) at level,
// which is held to the bar's levels.
Preview PreviewBar(BarKind kind, int width, int height, int level, DisplaySize size,
                   const RomGlyphs& rom);

// What a problem says, for the front ends to word.
Message MessageOf(const PreviewProblem& problem);

// The project's screen index as the module shows it: its rows written into
// display memory at their addresses, with the user characters the plan
// loads for it.
Preview PreviewScreen(const Project& project, const RomReading& reading, std::size_t index);

}  // namespace lcd
