// VCD dumps read as the bus pins (the first byte even) or as an I2C
// backpack (odd): no crash on any input, an error names its line, its time
// or its pin, and what was read draws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "display/rom.h"
#include "module/vcd.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool i2c = data[0] & 1;
  const lcd::DisplaySize size_of_module =
      (data[0] & 2) ? lcd::DisplaySize{40, 4} : lcd::DisplaySize{16, 2};
  lcd::Module module(std::get<lcd::ModuleGeometry>(lcd::GeometryOf(size_of_module)),
                     lcd::CyrillicRom(), {lcd::kDefaultOscillatorHz, 64});
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  lcd::Played played;
  if (i2c) {
    lcd::I2cBackpack backpack;
    backpack.sda = "sda";
    backpack.scl = "top.scl";
    backpack.pcf = lcd::DefaultPcfMap();
    played = lcd::PlayI2cVcd(in, module, backpack);
    if (played.error) {
      const std::string& m = played.error->message;
      Check(StartsWith(m, "line ") || StartsWith(m, "sda: ") || StartsWith(m, "scl: ") ||
            m == "the input could not be read");
    }
  } else {
    const auto pins = lcd::ParsePinNames(
        (data[0] & 4) ? "rs=rs,rw=rw,e=e,e2=e2,d0=d[0],d1=d[1],d2=d[2],d3=d[3],d4=d[4],d5=d[5],d6="
                        "d[6],d7=d[7]"
                      : "rs=rs,e=top.e,d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]");
    played = lcd::PlayVcd(in, module, std::get<lcd::PinNames>(pins));
    if (played.error) {
      const std::string& m = played.error->message;
      Check(StartsWith(m, "line ") || StartsWith(m, "pin ") || m == "the input could not be read");
    }
  }
  module.Finish();
  Check(module.Cells(played.end).size() == static_cast<std::size_t>(size_of_module.rows));
  return 0;
}
