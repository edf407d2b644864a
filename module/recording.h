// A recording of a firmware's traffic: which reader reads it, played into
// the module up to a moment; and a recording kept as what its module
// showed, so that the module at any moment of it is drawn at once.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "codes/text_encoding.h"
#include "module/stream.h"
#include "module/vcd.h"

namespace lcd {

// The reader of a recording: the operation stream, a dump of the bus pins
// with the names of its signals, or a dump of an I2C backpack.
struct TrafficSource {
  enum class Kind : std::uint8_t { Stream, Bus, I2c };
  Kind kind = Kind::Stream;
  PinNames pins{};         // Bus
  I2cBackpack backpack{};  // I2c
};

// Plays in into module with source's reader, a stream's texts read with
// text's codes; with at, nothing later than at (the module as it stands at
// that moment, its events too). When the input was read to its end the
// module is finished: its events complete, in the order of their times.
Played PlayTraffic(std::istream& in, Module& module, const TrafficSource& source,
                   const TextOptions& text, std::optional<Picoseconds> at = std::nullopt,
                   const AfterOperation& after = {});

// A recording played once, what its module showed kept as it changed: the
// glass and the user characters at any moment are what PlayTraffic up to
// that moment leaves, found without playing again; the events are the
// whole traffic's (a text is never shown when no moment shows it).
class Recording {
 public:
  // in played into a module of geometry with rom; the reader's error when
  // in cannot be read.
  static std::variant<Recording, TrafficError> Read(std::istream& in, ModuleGeometry geometry,
                                                    const RomGlyphs& rom,
                                                    const TrafficSource& source,
                                                    const TextOptions& text,
                                                    ModuleOptions options = {});

  const ModuleGeometry& Geometry() const { return geometry_; }
  int Controllers() const { return static_cast<int>(controllers_.size()); }
  // The time the traffic ended.
  Picoseconds End() const { return end_; }

  // What the glass shows at time, the cursor's blinking phase time's.
  CellPicture Cells(Picoseconds time) const;
  // Controller e's eight user characters (CGRAM) at time.
  std::array<GlyphRows, 8> UserCharacters(int e, Picoseconds time) const;

  // The whole traffic's events, in the order of their times, and how many
  // of them came at or before time.
  const EventLog& Log() const { return log_; }
  std::size_t EventsUntil(Picoseconds time) const;

  // The moment of the first change of what the module shows after time,
  // and of the last one before time; none when there is none.
  std::optional<Picoseconds> NextChange(Picoseconds time) const;
  std::optional<Picoseconds> PreviousChange(Picoseconds time) const;

 private:
  // What a controller shows, kept as a frame of glyphs: its cells in the
  // character phase of the blinking, then its eight user characters; and
  // the cells that the block phase shows otherwise (the blinking cursor's).
  using Frame = std::vector<GlyphRows>;
  struct Diff {
    std::uint16_t at;  // an index into the frame, or into the cells for the block phase
    GlyphRows rows;
    friend bool operator==(const Diff&, const Diff&) = default;
  };
  struct Blink {
    std::size_t from;   // from this many changes on
    std::size_t first;  // its cells start here in blink_cells
  };
  struct Controller {
    std::vector<std::pair<int, int>> cells;    // (row, column) of the glass it drives
    std::vector<std::pair<RowRun, int>> runs;  // each cell's run and its column in it
    Frame first;                               // before the traffic
    std::vector<Picoseconds> times;            // of each change, in order
    std::vector<std::uint32_t> firsts;         // where each change's diffs start
    std::vector<Diff> diffs;
    std::vector<Frame> checkpoints;  // the frame after every kCheckpoint-th change
    std::vector<Blink> blinks;       // the block phase's cells, as they changed
    std::vector<Diff> blink_cells;
  };
  // What a controller shows at a moment of the reading, and all of its
  // state that it was drawn from but CGRAM (which the frame holds).
  struct Shown {
    Frame frame;
    std::vector<Diff> block;
    std::array<std::uint8_t, 128> ddram{};
    int ac = 0;
    int shift = 0;
    bool in_cgram = false, on = false, cursor = false, blink = false, two_lines = false;
    std::vector<int> addresses;  // each cell's DDRAM address, -1 where it shows none
    // The cells at each address: the first, and the next of each cell.
    std::array<std::uint16_t, 128> first_at{};
    std::vector<std::uint16_t> next_at;
  };
  static constexpr std::size_t kCheckpoint = 256;

  Recording() = default;
  // What controller e shows now, into shown.
  static void Look(const Module& module, const Controller& controller, int e, Shown& shown);
  // Keeps what controller e shows at time where it changed: the cells
  // drawn again are those whose address, code, cursor or user character
  // changed, or all after a change of the display's shift, lines or
  // switch.
  void Capture(const Module& module, int e, Picoseconds time);
  // Draws cell i of controller e again into shown, its diff kept when it
  // changed.
  void Redraw(const Module& module, Controller& controller, Shown& shown, std::size_t i);
  // The block phase's cells of what shown holds: the blinking cursor's.
  static std::vector<Diff> Block(const Module& module, const Controller& controller,
                                 const Shown& shown);
  // How many of controller e's changes came at or before time; its frame
  // and its block phase's cells after that many.
  std::size_t ChangesUntil(int e, Picoseconds time) const;
  Frame FrameAfter(int e, std::size_t changes) const;
  std::span<const Diff> BlockAfter(int e, std::size_t changes) const;

  ModuleGeometry geometry_;
  std::vector<Controller> controllers_;
  std::vector<Shown> shown_;  // while reading
  Shown scratch_;
  Picoseconds blink_phase_ = 0;
  Picoseconds end_ = 0;
  EventLog log_;
};

}  // namespace lcd
