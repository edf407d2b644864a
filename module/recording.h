// A recording of a firmware's traffic: which reader reads it, played into
// the module up to a moment; and a recording kept as what its module
// showed, so that the module at any moment of it is drawn at once.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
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
  // character phase of the blinking, the same in the block phase, then its
  // eight user characters.
  using Frame = std::vector<GlyphRows>;
  struct Diff {
    std::uint32_t at;  // index into the frame
    GlyphRows rows;
  };
  struct Change {
    Picoseconds time;
    std::size_t diffs;  // this change's diffs start here in diffs_
  };
  struct Controller {
    std::vector<std::pair<int, int>> cells;  // (row, column) of the glass it drives
    Frame first;                             // before the traffic
    std::vector<Change> changes;             // in the order of their times
    std::vector<Diff> diffs;
    std::vector<Frame> checkpoints;  // the frame after every kCheckpoint-th change
  };
  static constexpr std::size_t kCheckpoint = 256;

  Recording() = default;
  void Capture(const Module& module, int e, Picoseconds time);
  static void FrameOf(const Module& module, const Controller& controller, int e, Frame& frame);
  // Controller e's frame after the changes up to time.
  Frame FrameAt(int e, Picoseconds time) const;

  ModuleGeometry geometry_;
  std::vector<Controller> controllers_;
  std::vector<Frame> current_;  // while reading
  Frame scratch_;
  Picoseconds blink_phase_ = 0;
  Picoseconds end_ = 0;
  EventLog log_;
};

}  // namespace lcd
