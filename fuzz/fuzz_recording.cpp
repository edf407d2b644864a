// A recording of an operation stream kept as what its module showed: at
// each moment its glass, user characters and events are what playing the
// stream again up to that moment leaves (the text never shown aside, which
// the recording tells of the whole traffic).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "display/rom_profile.h"
#include "module/recording.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<lcd::Event> Told(const std::vector<lcd::Event>& events, std::size_t count) {
  std::vector<lcd::Event> told;
  for (std::size_t i = 0; i < count && i < events.size(); ++i) {
    if (events[i].kind != lcd::EventKind::NeverShown) told.push_back(events[i]);
  }
  return told;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const lcd::DisplaySize size_of_module = lcd::kDisplaySizes[data[0] % lcd::kDisplaySizes.size()];
  const lcd::RomProfile& rom = *lcd::RomProfiles()[data[0] / 16 % lcd::RomProfiles().size()];
  const auto geometry = [&] {
    return std::get<lcd::ModuleGeometry>(lcd::GeometryOf(size_of_module));
  };
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  lcd::TextOptions options;
  options.codes = &rom.Codes();
  std::istringstream in(text);
  auto read = lcd::Recording::Read(in, geometry(), rom.Glyphs(), {}, options);
  if (std::holds_alternative<lcd::TrafficError>(read)) return 0;
  const lcd::Recording& recording = std::get<lcd::Recording>(read);
  std::vector<lcd::Picoseconds> moments = {0, recording.End()};
  for (auto t = recording.NextChange(-1); t && moments.size() < 48; t = recording.NextChange(*t)) {
    moments.insert(moments.end(), {*t - 1, *t});
  }
  for (const lcd::Picoseconds t : moments) {
    lcd::Module module(geometry(), rom.Glyphs());
    std::istringstream again(text);
    Check(!lcd::PlayTraffic(again, module, {}, options, t).error);
    Check(recording.Cells(t) == module.Cells(t));
    for (int e = 0; e < module.Controllers(); ++e) {
      const auto glyphs = recording.UserCharacters(e, t);
      for (std::size_t slot = 0; slot < glyphs.size(); ++slot) {
        for (std::size_t row = 0; row < glyphs[slot].size(); ++row) {
          Check(glyphs[slot][row] == (module.Controller(e).Cgram()[slot * 8 + row] & 0x1F));
        }
      }
    }
    Check(Told(recording.Log().Events(), recording.EventsUntil(t)) ==
          Told(module.Log().Events(), module.Log().Events().size()));
  }
  return 0;
}
