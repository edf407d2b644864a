// What the writers of routines share: the routines to write, read from the
// build's plan, and how each table they read is laid out. One writer a
// dialect: C (c, arduino), AVR assembler (avra, GNU as) and gpasm.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/format.h"
#include "module/module.h"
#include "project/tables.h"

namespace lcd::routines {

// How the routines find the bytes of a table.
enum class Layout {
  Runs,       // each run: 0x80 | address, then its codes (NAME_TEXT)
  Addressed,  // a count, then 0x40 | slot · 8 and eight rows each (NAME_CGRAM, NAME_SLOTS)
  Glyphs,     // eight rows a glyph, the first slot's first (TBL_CGRAM)
  Records,    // arduino: struct { byte slot; byte rows[8]; } NAME[n], in data memory
  Codes,      // rows of codes
};

// What a table is to the routines.
enum class Role {
  ScreenText,
  ScreenLoads,
  ScreenSlots,
  Bank,
  PartGlyphs,  // a big font's or a bar's user characters
  FontChars,
  FontWidths,
  BarLevels,
  Text,
};

// One table the routines read.
struct TableRead {
  std::string label;
  Layout layout = Layout::Codes;
  bool flash = false;   // C: PROGMEM, read with pgm_read_byte
  bool nested = false;  // arduino: byte NAME[n][8]
};

enum class Dialect { C, Cpp, Avra, GasAvr, Gpasm };

struct ScreenRoutine {
  std::string name;
  std::string previous;  // the screen before it in the project, empty for the first
  int controllers = 1;
  std::array<TableRead, 2> text, loads, slots;  // each controller's
  int runs = 1;                                 // a controller's runs
  int width = 0;                                // the codes of a run
};

struct TextRoutine {
  TableRead table;
  TableKind kind = TableKind::TwoLine;
  std::vector<int> lengths;  // each row's codes (an array: its groups of eight, all of them)
};

struct PartRoutine {
  std::string name;
  TableRead glyphs;  // its user characters
  int slot = 0;      // the first
  int count = 0;
};

struct FontRoutine {
  PartRoutine part;
  TableRead chars;
  std::optional<TableRead> widths;  // when the widths differ
  int height = 1;
  std::vector<int> charWidths;
  std::vector<std::string> names;  // each character's, for the comment
};

struct BarRoutine {
  PartRoutine part;
  TableRead levels;
  bool vertical = false;
  int cells = 1;
  int levelCount = 1;
};

struct Plan {
  Dialect dialect = Dialect::C;
  const OutputFormat* format = nullptr;
  ModuleGeometry module;        // where characters and bars are put, and texts written
  bool twoControllers = false;  // the hooks take the controller first
  std::string command, data;    // the hooks
  bool padOdd = false;          // avra: a line of an odd number of bytes has a 0 more
  bool progmem = false;         // C: the tables but an Arduino bank are PROGMEM
  std::vector<TableRead> banks;
  std::vector<TextRoutine> texts;
  std::vector<FontRoutine> fonts;
  std::vector<BarRoutine> bars;
  std::vector<ScreenRoutine> screens;

  // The bytes a row of n takes in program memory.
  int Stride(int n) const { return n + (padOdd && n % 2 == 1 ? 1 : 0); }
};

// Where each row of the module starts its runs: for each row, the columns
// that begin a run and their cells' addresses, from the module's placement.
struct Segment {
  int column = 0;
  int controller = 0;
  int address = 0;
};
std::vector<std::vector<Segment>> Segments(const ModuleGeometry& module);
// The columns after the first at which some row begins a run (16 x 1: 8).
std::vector<int> RunStarts(const ModuleGeometry& module);

// The text the writers make, and the labels they define.
class Out {
 public:
  explicit Out(const OutputFormat& format) : format_(format) {}
  void Line(std::string_view line = {}) { text_.append(line).append("\n"); }
  // A comment line, in the format's comment.
  void Comment(std::string_view comment);
  // A paragraph as comment lines of at most 78 characters.
  void Paragraph(std::string_view text);
  void Label(const std::string& label) { labels_.push_back(label); }
  std::string& Text() { return text_; }
  std::vector<std::string>& Labels() { return labels_; }

 private:
  const OutputFormat& format_;
  std::string text_;
  std::vector<std::string> labels_;
};

void WriteC(const Plan& plan, Out& out);
void WriteAvr(const Plan& plan, Out& out);
void WritePic(const Plan& plan, Out& out);

// "0x4F"
std::string Hex(int value);

}  // namespace lcd::routines
