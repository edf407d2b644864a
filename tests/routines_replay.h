// A port's writes played into the module's model, for the simulators whose
// traffic the tests read themselves (gpsim's log, s51's dump): the port's
// bits are RS (0), E (1), the step mark (2), a 40x4's E2 (3) and D4-D7 (4-7).
// At each mark the module must show what the preview draws of the step.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "display/rom_profile.h"
#include "module/traffic.h"
#include "project/project_file.h"
#include "tests/routines_scenario.h"

namespace lcd::test {

struct PortWrite {
  Picoseconds time = 0;
  int value = 0;
};

// Plays writes, the bus's pins unknown before the first: a port's value at
// reset (an 8051's ports start at 0xFF, E high) giving way to the first
// write is no transfer.
inline void Replay(const ProjectCase& project, const Scenario& scenario,
                   const std::vector<PortWrite>& writes) {
  auto parsed = ParseProject(project.toml);
  const RomProfile* rom = FindRomProfile(std::get<Project>(parsed).rom);
  auto geometry = GeometryOf(scenario.size);
  Module module(std::get<ModuleGeometry>(geometry), rom->Glyphs());
  const auto bit = [](Pin pin) { return std::uint32_t{1} << static_cast<unsigned>(pin); };
  std::uint32_t wired =
      bit(Pin::Rs) | bit(Pin::E) | bit(Pin::D4) | bit(Pin::D5) | bit(Pin::D6) | bit(Pin::D7);
  if (scenario.controllers > 1) wired |= bit(Pin::E2);
  PinBus bus(module, wired, [](Picoseconds) {});
  // The port's bits as the pins' levels.
  const auto high_of = [&](int value) {
    const auto at = [&](int port_bit, Pin pin) {
      return (value >> port_bit) & 1 ? bit(pin) : std::uint32_t{0};
    };
    return at(0, Pin::Rs) | at(1, Pin::E) | at(3, Pin::E2) | at(4, Pin::D4) | at(5, Pin::D5) |
           at(6, Pin::D6) | at(7, Pin::D7);
  };
  std::size_t step = 0;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto [time, value] = writes[i];
    bus.Set(time, high_of(value), 0);
    if (i > 0 && ((value ^ writes[i - 1].value) & 0x04) != 0) {
      ASSERT_LT(step, scenario.steps.size()) << "more marks than steps";
      const Step& done = scenario.steps[step++];
      const std::string shown = module.Art(time);
      EXPECT_EQ(shown, done.expected) << done.name << " (at " << time / kMicrosecond << " us):\n"
                                      << Differences(done.expected, shown);
      EXPECT_TRUE(module.Log().Empty())
          << done.name << ": the module noted " << module.Log().Count()
          << " mistakes, the first of kind " << static_cast<int>(module.Log().Events().front().kind)
          << " at " << module.Log().Events().front().time / kNanosecond << " ns";
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_EQ(step, scenario.steps.size()) << "the firmware marked " << step << " steps";
}

}  // namespace lcd::test
