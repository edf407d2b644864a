// What the module shows of rows of text, of a text in big characters, of a
// bar at a level and of a project's screen: the bytes a firmware sends for
// it (the user characters into CGRAM, then the text) played into the
// module's model, once for both front ends, and what of it the display
// cannot show, as kinds with their values for each front end to word.
#pragma once

#include <cstddef>
#include <span>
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

// The module after the bytes were played: what each cell of its glass shows,
// drawn with RenderCells or RenderCellsArt.
struct Preview {
  DisplaySize size;
  CellPicture cells;      // the glyph each cell shows
  DisplayText text;       // the code in display memory under each cell
  ControllerBanks banks;  // the user characters loaded into each controller
  std::vector<PreviewProblem> problems;
  std::vector<Flag> flags;     // a screen's: letters without a slot, rows not as expected
  std::vector<Message> notes;  // a screen's: the look-alikes it takes
  int levels = 0;              // a bar's: levels 0 to levels - 1
};

// Rows of codes, each from the first cell of its row (placed as big text
// is, each row cut at the glass's edge), with bank in every controller's
// CGRAM: texts, and the ROM test's pages.
Preview PreviewRows(const DisplayText& rows, DisplaySize size, const CharacterBank& bank,
                    const RomGlyphs& rom);

// Lines written into E1's display memory, each from its address, as a
// firmware writes the pages' texts, with bank in every controller's CGRAM
// first; then shifts display shifts to the left (0x18), as a firmware moves
// a running line (shifts is taken modulo 40, the lines' length; below 0, to
// the right).
struct WrittenLine {
  LcdCode address = 0;
  std::vector<LcdCode> codes;
};
Preview PreviewWritten(std::span<const WrittenLine> lines, int shifts, DisplaySize size,
                       const CharacterBank& bank, const RomGlyphs& rom);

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

// The project's screen index as the module shows it: on a module of its
// size and line_addresses, each controller's user characters loaded as its
// NAME_SLOTS table loads them, then its NAME_TEXT (each run: 0x80 | address,
// then its codes).
Preview PreviewScreen(const Project& project, const RomReading& reading, std::size_t index);

}  // namespace lcd
