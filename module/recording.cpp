#include "module/recording.h"

namespace lcd {

Played PlayTraffic(std::istream& in, Module& module, const TrafficSource& source,
                   const TextOptions& text, std::optional<Picoseconds> at,
                   const AfterOperation& after) {
  if (at) module.StopAfter(*at);
  Played played;
  switch (source.kind) {
    case TrafficSource::Kind::Stream:
      played = PlayStream(in, module, text, after);
      break;
    case TrafficSource::Kind::Bus:
      played = PlayVcd(in, module, source.pins, after);
      break;
    case TrafficSource::Kind::I2c:
      played = PlayI2cVcd(in, module, source.backpack, after);
      break;
  }
  if (!played.error) module.Finish();
  return played;
}

}  // namespace lcd
