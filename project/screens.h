// Screens: a firmware's screens planned when it is built, each with the user
// characters it needs (at most eight of a controller at a time) in slots
// chosen so that going from one screen to the next reloads as few of them
// as can be; and the tables that set a screen up.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codes/format.h"
#include "display/preview.h"
#include "display/rom_profile.h"
#include "project/parts.h"
#include "project/project_file.h"

namespace lcd {

// A look-alike a letter takes when its screen is short of user characters,
// in the order they are tried: the table README.md gives.
struct LookAlike {
  char32_t letter;
  char32_t instead;
};
std::span<const LookAlike> LookAlikes();

// One run of a screen's row in display memory, with its codes.
struct ScreenRun {
  int controller = 0;
  LcdCode address = 0;
  std::vector<LcdCode> codes;
  std::string text;  // the characters it shows
};

// What the screens of a plan share: the glyphs their slots show, by number,
// and the names of the big fonts and bars.
struct PlanGlyphs {
  std::vector<Glyph> glyphs;
  std::vector<std::string> parts;
};

struct PlannedScreen {
  std::string name;
  DisplaySize size;
  std::vector<ScreenRun> runs;  // controller by controller, in display memory order
  // For each controller, the slots whose glyph is to be loaded when the
  // screen follows the one before it (all it uses for the first).
  std::array<std::vector<int>, 2> loads{};
  int controllers = 1;         // a 40 × 4 has two
  std::vector<Flag> flags;     // letters without a slot, rows not as expected
  std::vector<Message> notes;  // look-alikes taken

  // The glyph a slot of a controller shows on the screen; none where the
  // screen uses no such slot.
  std::optional<Glyph> SlotGlyph(int controller, int slot) const;
  // What the slot shows, for the tables' comments: the character first
  // drawn with it, or the big font or bar it belongs to.
  std::string Shows(int controller, int slot) const;
  // What the display shows: the runs in display memory, the slots' glyphs.
  DisplayText Shown() const;
  CharacterBank Bank(int controller) const;

  // How the plan fills each slot (SlotGlyph and Shows read it): a glyph
  // of glyphs, and the part it is of or the character first drawn with it.
  struct Slot {
    int glyph = -1;
    int part = -1;
    char32_t character = 0;
    bool drawn = false;  // character is the one first drawn with it
  };
  std::array<std::array<Slot, kUserCharacters>, 2> filled{};
  std::shared_ptr<const PlanGlyphs> glyphs;
};

// The letters of a screen and what stands for them in slots: a letter the
// ROM lacks (its Cyrillic ROM glyph), or ⓪ … ⑦ (the project's bank glyph);
// and the big fonts and bars where the screens place them.
struct ScreenPlan {
  std::vector<PlannedScreen> screens;
  std::vector<PlacedPart> parts;        // the big fonts, then the bars
  std::optional<PartsProblem> problem;  // screens that cannot show their big fonts and bars
};

// Plans every screen of project on its ROM (reading gives the ROM's codes).
// The big fonts and bars stand where the screens load the fewest slots of
// all the placements tried (PlacementsOf), the first of equals. Each
// controller's glyphs then take slots screen after screen: a screen's parts
// take theirs; a glyph in a slot already stays there; a new one takes the
// free slot that costs the fewest loads later, counting the slot's glyph
// when it is wanted again before a part takes the slot, and the new glyph
// when a part takes the slot before it is wanted again (a glyph that would
// lose some slots that way and not others chooses first). Of equals, a
// glyph wanted again takes the slot no part takes for the longest, one not
// wanted again the slot a part takes soonest; then an empty slot, then the
// one whose glyph is wanted again the latest, the lowest. Without parts
// that is the fewest loads there can be; with them, not always. The same
// project always gives the same plan.
ScreenPlan PlanScreens(const Project& project, const RomReading& reading);

// The tables of a screen, each after an empty line: NAME_TEXT (each run:
// 0x80 | address, then its codes), NAME_CGRAM (the slots it loads after the
// screen before it) and NAME_SLOTS (every slot it uses), both written by
// WriteSlotLoads; a 40 × 4's are suffixed _E1 and _E2.
void WriteScreenTables(const PlannedScreen& screen, const std::string& previous,
                       TableWriter& writer);

// Every screen's tables, each screen after the one before it, in format.
void WriteScreenTables(const ScreenPlan& plan, const OutputFormat& format,
                       const WriteOptions& options, const ListingSink& sink);

// The labels those tables have.
std::vector<std::string> ScreenLabels(const ScreenSource& screen, DisplaySize size);

}  // namespace lcd
