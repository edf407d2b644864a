// The operation stream played into the module: no crash on any input, an
// error names its line, and the module stays in its ranges and draws; the
// reader's fast way and its plain way leave the same module, events and
// error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "display/rom_profile.h"
#include "module/internal.h"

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
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::istringstream in(input);
  lcd::TextOptions text;
  text.codes = &rom.Codes();
  text.userCharacters = true;
  std::size_t operations = 0;
  const lcd::Played played =
      lcd::PlayStream(in, module, text, [&](lcd::Picoseconds) { ++operations; });
  // The plain way alone, side by side.
  lcd::Module plain(std::get<lcd::ModuleGeometry>(lcd::GeometryOf(size_of_module)), rom.Glyphs(),
                    {lcd::kDefaultOscillatorHz, 64});
  std::istringstream again(input);
  std::size_t plain_operations = 0;
  const lcd::Played plain_played = lcd::detail::PlayStream(
      again, plain, text, [&](lcd::Picoseconds) { ++plain_operations; }, {false});
  Check(played.end == plain_played.end && operations == plain_operations);
  Check(played.error.has_value() == plain_played.error.has_value());
  if (played.error) Check(played.error->message == plain_played.error->message);
  plain.Finish();
  if (played.error) Check(played.error->message.kind == lcd::MessageKind::TrafficAtLine);
  Check(played.end >= 0);
  module.Finish();
  Check(module.Log().Events() == plain.Log().Events() && module.Version() == plain.Version());
  for (int e = 0; e < module.Controllers(); ++e) {
    Check(module.Controller(e).Ddram() == plain.Controller(e).Ddram());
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
