// The big fonts and bars of a project as its screens show them: the user
// characters each takes, the places in the eight slots they can have apart
// from the others a screen shows with them, and their tables once placed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codes/format.h"
#include "display/rom.h"
#include "project/bigfont.h"
#include "project/project_file.h"
#include "project/tables.h"

namespace lcd {

// A big font or a bar of a project: its user characters, which stand in
// slots offset, offset + 1, … on the screens that show it.
struct Part {
  std::string name;
  std::vector<Glyph> glyphs;
  std::vector<Flag> flags;  // characters drawn with wrong dots
  // What its tables are made from: a big font and its fit, its user
  // characters from the project's first user code; or a bar.
  std::optional<BigFont> font;
  FontFit fit;
  std::optional<BarSource> bar;
  const RomGlyphs* rom = nullptr;
  LcdCode base = 0;
};

// The big fonts, then the bars, in the file's order, their user characters
// counted from slot 0 (codes from the project's first user code).
std::vector<Part> PartsOf(const Project& project, const RomGlyphs& rom);

// For each screen, the parts it shows (indices into parts, each once, in
// the order it names them).
std::vector<std::vector<std::size_t>> PartsShown(const Project& project,
                                                 const std::vector<Part>& parts);

// Why a project's screens cannot show their big fonts and bars: a screen
// shows some whose user characters are more than eight; or, where each
// screen's fit, screens show them two at a time such that no places keep
// apart every two that a screen shows together.
struct PartsProblem {
  enum class Kind { ScreenFull, NoPlaces };
  Kind kind = Kind::ScreenFull;
  std::vector<std::string> screens;  // the screen; or those that show two or more
  std::vector<std::string> parts;    // the big fonts and bars
  int characters = 0;                // ScreenFull: the user characters they take
};

// What the problem says, for the front ends to word.
Message MessageOf(const PartsProblem& problem);

// The most placements tried.
inline constexpr std::size_t kMostPlacements = 64;

// Where the parts can stand: for each, the slot of its first user
// character, such that two parts a screen shows together share no slot.
// One placement of each kind (two that differ only in which slots are which
// are one kind, since the screens load the same for both), in the order
// where the parts stand earliest, at most kMostPlacements. Empty when there
// is none, or a problem.
struct Placements {
  std::vector<std::vector<int>> offsets;
  std::optional<PartsProblem> problem;
};
Placements PlacementsOf(const Project& project, const std::vector<Part>& parts,
                        const std::vector<std::vector<std::size_t>>& shown);

// A part's tables with its user characters from offset on: NAME_CGRAM says
// where they load when that is not slot 0 (WriteSlotLoads, or in arduino
// WriteSlotRecords), and the codes are theirs.
struct PlacedPart {
  std::string name;
  int offset = 0;
  std::optional<SlotLoads> loads;  // NAME_CGRAM away from slot 0
  std::vector<Table> tables;       // the others; NAME_CGRAM too at slot 0
  std::vector<Flag> flags;
};
PlacedPart PlacePart(const Part& part, int offset);

// Each of its tables in format (the screens' tables' format: text tables in
// C for arduino, FormatFor), each text ended by "\n".
std::vector<std::string> WritePartTables(const PlacedPart& part, const OutputFormat& format,
                                         const WriteOptions& options);

}  // namespace lcd
