// The operation stream played into the module: no crash on any input, an
// error names its line, and the module stays in its ranges and draws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "display/rom_profile.h"
#include "module/stream.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const lcd::DisplaySize size_of_module = lcd::kDisplaySizes[data[0] % lcd::kDisplaySizes.size()];
  const lcd::RomProfile& rom = *lcd::RomProfiles()[data[0] / 16 % lcd::RomProfiles().size()];
  lcd::Module module(std::get<lcd::ModuleGeometry>(lcd::GeometryOf(size_of_module)), rom.Glyphs(),
                     {lcd::kDefaultOscillatorHz, 64});
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  lcd::TextOptions text;
  text.codes = &rom.Codes();
  text.userCharacters = true;
  std::size_t operations = 0;
  const lcd::Played played =
      lcd::PlayStream(in, module, text, [&](lcd::Picoseconds) { ++operations; });
  if (played.error) Check(played.error->message.rfind("line ", 0) == 0);
  Check(played.end >= 0);
  module.Finish();
  for (int e = 0; e < module.Controllers(); ++e) {
    const lcd::Hd44780& controller = module.Controller(e);
    Check(controller.AddressCounter() >= 0 && controller.AddressCounter() < 128);
    Check(controller.DisplayShift() >= 0 && controller.DisplayShift() < 80);
  }
  const lcd::CellPicture cells = module.Cells(played.end);
  Check(cells.size() == static_cast<std::size_t>(size_of_module.rows));
  const std::string art = module.Art(played.end);
  Check(!art.empty());
  return 0;
}
