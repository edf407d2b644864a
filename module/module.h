// A character LCD module: its glass of rows and columns, the controllers
// behind it (a 40 x 4 has two, E1 for rows 1-2 and E2 for rows 3-4) and the
// character ROM; bytes played into it as a firmware sends them, drawn as the
// glass shows them at a moment, and the firmware's mistakes told.
#pragma once

#include <array>
#include <bitset>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "codes/message.h"
#include "display/preview.h"
#include "module/events.h"
#include "module/hd44780.h"

namespace lcd {

// Where each row of the glass stands in its controller's DDRAM.
struct ModuleGeometry {
  DisplaySize size;
  std::vector<std::vector<RowRun>> rows;
  int Controllers() const;
};

// The rows of a module of size as its memory map has them, or each run from
// the next of line_addresses (one a run of a row, 16 x 1: one each half;
// each 00-27 or 40-67); a message when they do not fit.
std::variant<ModuleGeometry, Message> GeometryOf(DisplaySize size,
                                                 std::span<const int> line_addresses = {});

// What an event of a module of size says, for the front ends to word; rom
// names the module's ROM.
Message EventMessage(const Event& event, DisplaySize size, std::string_view rom);

struct ModuleOptions {
  int oscillatorHz = kDefaultOscillatorHz;
  std::size_t eventCap = 10000;  // events kept; the rest counted
};

class Module {
 public:
  Module(ModuleGeometry geometry, const RomGlyphs& rom, ModuleOptions options = {});
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const ModuleGeometry& Geometry() const { return geometry_; }
  int Controllers() const { return static_cast<int>(controllers_.size()); }
  const Hd44780& Controller(int e) const { return *controllers_[static_cast<std::size_t>(e)]; }

  // The operations of Hd44780 on controller e (0: E1, 1: E2), each followed
  // by the module's checks of what it shows. time kWhenReady: as soon as
  // the controller is ready.
  std::uint8_t Strobe(int e, Picoseconds time, bool rs, bool rw, std::uint8_t pins) {
    Hd44780& controller = *controllers_[static_cast<std::size_t>(e)];
    // The high nibble of a write changes nothing the checks look at.
    if (time != kWhenReady && time <= until_ && controller.KeepsHighNibble(rw)) {
      return controller.Strobe(time, rs, rw, pins);
    }
    return StrobeChecked(e, time, rs, rw, pins);
  }
  void Instruction(int e, Picoseconds time, std::uint8_t code);
  void Data(int e, Picoseconds time, std::uint8_t byte);

  // Plays nothing later than until from now on: the module as it stands at
  // that moment (its events too).
  void StopAfter(Picoseconds until) { until_ = until; }

  // An event a reader of the traffic noticed (a pin at x, a NACK).
  void Note(const Event& event) {
    if (event.time <= until_) log_.Add(event);
  }
  // The end of the traffic: tells the text that was never shown, and puts
  // the events in the order of their times.
  void Finish();
  const EventLog& Log() const { return log_; }

  // The latest time any controller saw (of an operation left out after
  // StopAfter's moment too, so that a stream that times its operations
  // from the last one places the later ones after that moment).
  Picoseconds Now() const;

  // What the glass shows at time (the cursor's blinking phase is time's).
  CellPicture Cells(Picoseconds time) const;
  // The same in a phase of the blinking: the block, or the character.
  CellPicture Cells(bool block_phase) const;
  // What cell column of run shows in a phase of the blinking: nothing where
  // the display is off or its controller drives no line there.
  GlyphRows CellRows(const RowRun& run, int column, bool block_phase) const;
  // The DDRAM address under cell column of run now, or -1 where the
  // controller drives no line there.
  int AddressUnder(const RowRun& run, int column) const;
  // The code in DDRAM under each cell at the display shift, whether the
  // display is on or not; a space under a cell no line drives (the second
  // line with one line).
  DisplayText Codes() const;
  Bitmap Render(Picoseconds time, ColourScheme scheme, DisplayLayout layout = {}) const;
  std::string Art(Picoseconds time) const;
  // Counts the changes of every controller's state.
  std::uint64_t Version() const;

 private:
  // Whether an operation of controller e at time comes after until_; its
  // time is kept then.
  bool Late(int e, Picoseconds time);
  std::uint8_t StrobeChecked(int e, Picoseconds time, bool rs, bool rw, std::uint8_t pins);
  void Checked(int e);
  // The checks of text written at address of controller e.
  void Written(int e, int address);
  // Whether the glass shows DDRAM address of controller e now.
  bool Shows(int e, int address) const;
  void SeeShown(int e);

  ModuleGeometry geometry_;
  const RomGlyphs& rom_;
  EventLog log_;
  std::vector<std::unique_ptr<Hd44780>> controllers_;
  Picoseconds until_ = std::numeric_limits<Picoseconds>::max();
  Picoseconds left_out_ = 0;  // the latest time of an operation left out

  // Text written where the glass did not show it, not shown since: the
  // first such write of each address.
  struct Unseen {
    std::bitset<128> addresses;
    std::array<Picoseconds, 128> time{};
    std::array<std::uint8_t, 128> byte{};
    int shift = 0;
    bool two_lines = false;
  };
  std::array<Unseen, 2> unseen_{};
  // The addresses each controller's glass shows at its shift and lines now.
  std::array<std::bitset<128>, 2> shown_{};
  // The addresses whose text the glass may never show (neither shown nor
  // told yet): a byte each, for the check of every write.
  std::array<std::array<bool, 128>, 2> unshown_{};
  std::array<bool, 256> blank_{};  // codes 10-FF but the space whose ROM glyph is blank
  static constexpr std::uint8_t kSpace = 0x20;
};

// What a firmware sends each controller first to show text, each as soon as
// the controller is ready: 8-bit bus, two lines, 5 x 8 dots (0x38); display
// on, no cursor (0x0C); increment without shift (0x06); clear (0x01).
void Configure(Module& module);

// Glyphs into controller e's CGRAM from slot on: 0x40 | slot * 8, then
// their rows.
void LoadGlyphs(Module& module, int e, int slot, std::span<const GlyphRows> glyphs);

// Codes written into controller e's DDRAM: 0x80 | address, then the codes.
void WriteAt(Module& module, int e, LcdCode address, std::span<const LcdCode> codes);
// The operations every byte of text takes, here so that a reader's loop
// does not call through them.

inline bool Module::Late(int e, Picoseconds time) {
  const Hd44780& controller = Controller(e);
  const Picoseconds when =
      time == kWhenReady ? std::max(controller.Now(), controller.BusyUntil()) : time;
  if (when <= until_) return false;
  left_out_ = std::max(left_out_, when);
  return true;
}

inline void Module::Data(int e, Picoseconds time, std::uint8_t byte) {
  if (Late(e, time)) return;
  controllers_[static_cast<std::size_t>(e)]->WriteData(time, byte);
  Checked(e);
}

inline void Module::Checked(int e) {
  const Hd44780& controller = Controller(e);
  const Unseen& unseen = unseen_[static_cast<std::size_t>(e)];
  // Most writes are of a shown address and a drawn glyph: those that may
  // not be are told apart.
  if (const int address = controller.LastDdramWrite(); address >= 0) {
    const auto at = static_cast<std::size_t>(address);
    const std::uint8_t code = controller.Ddram()[at];
    if (blank_[code] || (code != kSpace && unshown_[static_cast<std::size_t>(e)][at])) {
      Written(e, address);
    }
  }
  if (controller.DisplayShift() != unseen.shift || controller.TwoLines() != unseen.two_lines) {
    SeeShown(e);
  }
}

}  // namespace lcd
