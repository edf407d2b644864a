// The pic routines on a PIC16F877A in gpsim: a firmware assembled by gpasm
// with the tables across a page boundary drives the module over a 4-bit bus
// on PORTD through every step, toggling a pin of the port after each; gpsim
// logs every write of the port with its cycle, and the writes are played
// into the module's model. At each mark it must show what the preview draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/rom_profile.h"
#include "module/traffic.h"
#include "project/project_file.h"
#include "tests/routines_folder.h"
#include "tests/routines_replay.h"
#include "tests/routines_scenario.h"

namespace lcd::test {
namespace {

constexpr Picoseconds kCycle = 200 * kNanosecond;  // an instruction at 20 MHz

struct PicCase {
  std::string project;
};

void PrintTo(const PicCase& c, std::ostream* out) {
  *out << c.project;
}

const ProjectCase& ProjectNamed(const std::string& name) {
  static const std::vector<ProjectCase> projects = HostProjects();
  return *std::find_if(projects.begin(), projects.end(),
                       [&](const ProjectCase& p) { return p.name == name; });
}

// A number as gpasm reads it whatever its radix.
std::string D(int value) {
  return "D'" + std::to_string(value) + "'";
}

// The steps in gpasm's assembler: the inputs in W and the routines'
// variables (a string of indexes at 0x40, FSR at it), the routine, the mark.
std::string Steps(const Scenario& scenario) {
  std::ostringstream s;
  for (const Step& step : scenario.steps) {
    s << "; " << step.name << "\n";
    for (const Call& call : step.calls) {
      const auto set = [&](const char* variable, int value) {
        s << "    banksel " << variable << "\n    movlw " << D(value & 0xFF) << "\n    movwf "
          << variable << "\n";
      };
      int w = 0;
      switch (call.shape) {
        case Shape::None:
          break;
        case Shape::Row:
          w = call.args[0];
          break;
        case Shape::RowOffset:
          w = call.args[0];
          set("lcdtables_offset", call.args[1]);
          set("lcdtables_offset_high", call.args[1] >> 8);
          break;
        case Shape::Put:
          w = call.args[0];
          set("lcdtables_column", call.args[1]);
          set("lcdtables_row", call.args[2]);
          break;
        case Shape::Puts:
          w = call.args[0];
          set("lcdtables_column", call.args[1]);
          set("lcdtables_row", call.args[2]);
          s << "    banksel 0x40\n";
          for (std::size_t i = 0; i < call.indexes.size(); ++i) {
            s << "    movlw " << D(call.indexes[i]) << "\n    movwf "
              << D(0x40 + static_cast<int>(i)) << "\n";
          }
          s << "    movlw 0x40\n    movwf FSR\n    bcf STATUS, IRP\n";
          break;
      }
      s << "    movlw " << D(w) << "\n    pagesel " << call.routine << "\n    call " << call.routine
        << " & 0x7FF\n";
    }
    s << "    pagesel mark\n    call mark\n";
  }
  return s.str();
}

// The writes of PORTD in gpsim's log: each its cycle and the port's value.
std::vector<std::pair<std::int64_t, int>> PortWrites(const std::string& log) {
  std::vector<std::pair<std::int64_t, int>> writes;
  std::istringstream lines(log);
  std::string line;
  std::int64_t cycle = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("0x")) {
      cycle = std::stoll(line.substr(0, line.find(' ')), nullptr, 16);
    } else if (const auto at = line.find("Wrote: 0x");
               at != std::string::npos && line.find(" to portd(") != std::string::npos) {
      writes.emplace_back(cycle, std::stoi(line.substr(at + 7, 6), nullptr, 16));
    }
  }
  return writes;
}

class PicRoutines : public FolderTest, public ::testing::WithParamInterface<PicCase> {};

TEST_P(PicRoutines, EveryStepShowsWhatThePreviewDraws) {
  const ProjectCase& project = ProjectNamed(GetParam().project);
  const Scenario scenario = MakeScenario(project, "pic", Breadth::Some);
  ASSERT_FALSE(scenario.steps.empty());
  std::ofstream(dir_ / "routines.inc") << scenario.include;
  std::ofstream(dir_ / "steps.inc") << Steps(scenario);
  std::filesystem::copy_file(LCDTABLES_ROUTINES_PIC, dir_ / "fw.asm");
  std::vector<std::string> assemble = {"gpasm", "-o", "fw.hex"};
  if (scenario.controllers > 1) assemble.insert(assemble.end(), {"-D", "LCD_TWO"});
  assemble.push_back("fw.asm");
  Ran assembled;
  ASSERT_TRUE(Run(assemble, &assembled));
  EXPECT_THAT(assembled.out + assembled.err, ::testing::Not(::testing::HasSubstr("Warning")));
  std::ofstream(dir_ / "run.stc") << "load s fw.cod\nlog on port.log\nlog w portd\nbreak e done\n"
                                     "break c 40000000\nrun\nquit\n";
  ASSERT_TRUE(Run({"timeout", "60", "gpsim", "-i", "-S", "disable", "-c", "run.stc"}));
  const auto writes = PortWrites(Slurp(dir_ / "port.log"));
  ASSERT_FALSE(writes.empty()) << "gpsim logged no write of PORTD";

  std::vector<PortWrite> played;
  for (const auto& [cycle, value] : writes) played.push_back({cycle * kCycle, value});
  Replay(project, scenario, played);
}

INSTANTIATE_TEST_SUITE_P(Projects, PicRoutines,
                         ::testing::Values(PicCase{"cyrillic_16x2"}, PicCase{"european_20x4"},
                                           PicCase{"japanese_40x4"}, PicCase{"placed_40x4"},
                                           PicCase{"cyrillic_16x1"}),
                         [](const auto& info) { return info.param.project; });

}  // namespace
}  // namespace lcd::test
