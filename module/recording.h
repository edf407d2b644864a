// A recording of a firmware's traffic: which reader reads it, played into
// the module up to a moment.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>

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

}  // namespace lcd
