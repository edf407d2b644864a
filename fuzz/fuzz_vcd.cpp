// VCD dumps read as the bus pins (the first byte even) or as an I2C
// backpack (odd): no crash on any input, an error names its line, its time
// or its pin, and what was read draws; the reader's fast way and its plain
// way leave the same module, events and error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "display/rom.h"
#include "module/internal.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// What a way of reading left.
struct Outcome {
  lcd::Played played;
  std::vector<lcd::Event> events;
  std::uint64_t version = 0;
  std::vector<std::array<std::uint8_t, 128>> ddram;
  bool operator==(const Outcome& other) const {
    const auto message = [](const lcd::Played& p) {
      return p.error ? p.error->message : lcd::Message{};
    };
    return played.end == other.played.end && message(played) == message(other.played) &&
           played.error.has_value() == other.played.error.has_value() && events == other.events &&
           version == other.version && ddram == other.ddram;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool i2c = data[0] & 1;
  const lcd::DisplaySize size_of_module =
      (data[0] & 2) ? lcd::DisplaySize{40, 4} : lcd::DisplaySize{16, 2};
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto pins = lcd::ParsePinNames(
      (data[0] & 4) ? "rs=rs,rw=rw,e=e,e2=e2,d0=d[0],d1=d[1],d2=d[2],d3=d[3],d4=d[4],d5=d[5],d6="
                      "d[6],d7=d[7]"
                    : "rs=rs,e=top.e,d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]");
  lcd::I2cBackpack backpack;
  backpack.sda = "sda";
  backpack.scl = "top.scl";
  backpack.pcf = lcd::DefaultPcfMap();
  const auto play = [&](bool fast) {
    lcd::Module module(std::get<lcd::ModuleGeometry>(lcd::GeometryOf(size_of_module)),
                       lcd::CyrillicRom(), {lcd::kDefaultOscillatorHz, 64});
    std::istringstream in(text);
    Outcome outcome;
    outcome.played =
        i2c ? lcd::detail::PlayI2cVcd(in, module, backpack, {}, {fast})
            : lcd::detail::PlayVcd(in, module, std::get<lcd::PinNames>(pins), {}, {fast});
    module.Finish();
    Check(module.Cells(outcome.played.end).size() == static_cast<std::size_t>(size_of_module.rows));
    outcome.events = module.Log().Events();
    outcome.version = module.Version();
    for (int e = 0; e < module.Controllers(); ++e)
      outcome.ddram.push_back(module.Controller(e).Ddram());
    return outcome;
  };
  const Outcome fast = play(true);
  if (fast.played.error) {
    using K = lcd::MessageKind;
    const lcd::Message& m = fast.played.error->message;
    Check(m.kind == K::TrafficAtLine || m.kind == K::TrafficAtTime ||
          m.kind == K::InputUnreadable ||
          (i2c ? m.kind == K::TrafficOfSignal && (m.Text(0) == "sda" || m.Text(0) == "scl")
               : m.kind == K::TrafficOfPin));
  }
  Check(fast == play(false));
  return 0;
}
