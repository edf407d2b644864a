// Screens: a firmware's screens planned when it is built, each with the user
// characters it needs (at most eight of a controller at a time) in slots
// chosen so that going from one screen to the next reloads as few of them
// as can be; and the tables that set a screen up.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "codes/format.h"
#include "display/preview.h"
#include "display/rom_profile.h"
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

struct PlannedScreen {
  std::string name;
  DisplaySize size;
  std::vector<ScreenRun> runs;  // controller by controller, in display memory order
  // For each controller, the glyph of each slot the screen uses.
  std::array<std::array<std::optional<Glyph>, kUserCharacters>, 2> glyphs{};
  // What each slot shows, for the tables' comments: the character first
  // drawn with it, or the big font or bar it belongs to.
  std::array<std::array<std::string, kUserCharacters>, 2> shows{};
  // For each controller, the slots whose glyph is to be loaded when the
  // screen follows the one before it (all it uses for the first).
  std::array<std::vector<int>, 2> loads{};
  int controllers = 1;             // a 40 × 4 has two
  std::vector<Flag> flags;         // letters without a slot, rows not as expected
  std::vector<std::string> notes;  // look-alikes taken

  // What the display shows: the runs in display memory, the slots' glyphs.
  DisplayText Shown() const;
  CharacterBank Bank(int controller) const;
};

// The letters of a screen and what stands for them in slots: a letter the
// ROM lacks (its Cyrillic ROM glyph), or ⓪ … ⑦ (the project's bank glyph).
struct ScreenPlan {
  std::vector<PlannedScreen> screens;
};

// Plans every screen of project on its ROM (reading gives the ROM's codes).
// The same project always gives the same plan.
ScreenPlan PlanScreens(const Project& project, const RomReading& reading);

// The user characters a screen sequence needs, glyph by glyph, for a plan
// of slots: each screen's glyphs in the order they first appear.
using GlyphSets = std::vector<std::vector<Glyph>>;

// Glyphs that must stand in given slots on a screen: a big font's or a
// bar's, whose codes are fixed.
using PinnedSlots = std::vector<std::vector<std::pair<int, Glyph>>>;

// Slots for sets of at most eight glyphs, screen after screen: a screen's
// pinned glyphs take their slots, a glyph in a slot already stays there,
// and a new one takes the slot whose glyph is wanted again the latest (or
// never). Returns for each screen the slot of each of its glyphs; loads
// receives how many slots each screen loads.
std::vector<std::vector<int>> AssignSlots(const GlyphSets& sets, const PinnedSlots& pinned = {},
                                          std::vector<std::size_t>* loads = nullptr);

// The tables of a screen in format: NAME_TEXT (each run: 0x80 | address,
// then its codes), NAME_CGRAM (the slots it loads after the screen before
// it) and NAME_SLOTS (every slot it uses), both a count and then entries of
// 0x40 | slot · 8 and the slot's eight rows; a 40 × 4's are suffixed _E1 and
// _E2.
std::vector<Table> ScreenTables(const PlannedScreen& screen, const std::string& previous);

// The labels those tables have.
std::vector<std::string> ScreenLabels(const ScreenSource& screen, DisplaySize size);

}  // namespace lcd
