// The routines on an ATmega328P in simavr: a firmware built from the c
// routines by avr-gcc drives the module over a 4-bit bus through every
// step, marking the end of each on a pin; emulate reads the dump of its
// pins at each mark and must draw what the preview draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/routines_scenario.h"
#include "tests/routines_tools.h"

namespace lcd::test {
namespace {

struct AvrCase {
  std::string project;
  std::string format;
  std::string name;
};

void PrintTo(const AvrCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<AvrCase> Cases() {
  std::vector<AvrCase> cases;
  for (const ProjectCase& project : SimulatedProjects()) {
    for (const char* format : {"c"}) {
      cases.push_back({project.name, format, project.name + "_" + format});
    }
  }
  return cases;
}

const ProjectCase& ProjectNamed(const std::string& name) {
  static const std::vector<ProjectCase> projects = SimulatedProjects();
  return *std::find_if(projects.begin(), projects.end(),
                       [&](const ProjectCase& p) { return p.name == name; });
}

// The steps as C: each call, then the mark.
std::string CSteps(const Scenario& scenario) {
  std::ostringstream c;
  c << "static void steps(void) {\n";
  for (const Step& step : scenario.steps) {
    c << "  /* " << step.name << " */\n";
    for (const Call& call : step.calls) {
      std::string args;
      for (const int arg : call.args) args += (args.empty() ? "" : ", ") + std::to_string(arg);
      if (call.shape == Shape::Puts) {
        c << "  {\n    static const uint8_t indexes[] = {";
        for (std::size_t i = 0; i < call.indexes.size(); ++i) {
          c << (i > 0 ? ", " : "") << int{call.indexes[i]};
        }
        c << "};\n    " << call.routine << "(indexes, " << args << ");\n  }\n";
      } else {
        c << "  " << call.routine << "(" << args << ");\n";
      }
    }
    c << "  mark();\n";
  }
  c << "}\n";
  return c.str();
}

class AvrRoutines : public FolderTest, public ::testing::WithParamInterface<AvrCase> {
 protected:
  // The firmware's ELF, built for the scenario; empty when it does not build.
  std::string Firmware(const Scenario& scenario, const AvrCase& c) {
    std::ofstream(dir_ / "routines.inc") << scenario.include;
    std::ofstream(dir_ / "steps.h") << CSteps(scenario);
    std::vector<std::string> build = {"avr-gcc",
                                      "-mmcu=atmega328p",
                                      "-DF_CPU=16000000UL",
                                      "-Os",
                                      "-std=c99",
                                      "-Wall",
                                      "-Wextra",
                                      "-Werror",
                                      "-I",
                                      dir_.string(),
                                      "-DCOMMAND=" + scenario.command,
                                      "-DDATA=" + scenario.data};
    if (scenario.controllers > 1) build.push_back("-DLCD_TWO");
    build.insert(build.end(), {"-o", "fw.elf", LCDTABLES_ROUTINES_AVR_C});
    (void)c;
    return Run(build) ? (dir_ / "fw.elf").string() : std::string();
  }
};

TEST_P(AvrRoutines, EveryStepShowsWhatThePreviewDraws) {
  const AvrCase& c = GetParam();
  const ProjectCase& project = ProjectNamed(c.project);
  const Scenario scenario = MakeScenario(project, c.format, Breadth::Some, "progmem = true");
  ASSERT_FALSE(scenario.steps.empty());
  const std::string elf = Firmware(scenario, c);
  ASSERT_FALSE(elf.empty());
  ASSERT_TRUE(Run({SIMAVR_LCD, elf, "pins.vcd"}));
  std::string unit;
  const std::vector<std::int64_t> marks = Marks(Slurp(dir_ / "pins.vcd"), "PORTD", 2, &unit);
  ASSERT_EQ(unit, "10ns");
  ASSERT_EQ(marks.size(), scenario.steps.size())
      << "the firmware marked " << marks.size() << " steps of " << scenario.steps.size();
  const std::string rom = project.toml.substr(7, project.toml.find('"', 7) - 7);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Step& step = scenario.steps[i];
    char at[32];
    std::snprintf(at, sizeof at, "%lld.%05lldms", static_cast<long long>(marks[i] / 100000),
                  static_cast<long long>(marks[i] % 100000));
    Ran ran;
    std::vector<std::string> emulate = {
        LCDTABLES_CLI,
        "--rom",
        rom,
        "emulate",
        "pins.vcd",
        "--size",
        std::to_string(scenario.size.columns) + "x" + std::to_string(scenario.size.rows),
        "--pins",
        std::string("rs=rs,rw=rw,e=e,d4=PORTD[4],d5=PORTD[5],"
                    "d6=PORTD[6],d7=PORTD[7]") +
            (scenario.controllers > 1 ? ",e2=PORTD[3]" : ""),
        "--at",
        at,
        "--text"};
    ASSERT_TRUE(Run(emulate, &ran)) << step.name;
    EXPECT_EQ(ran.err, "") << step.name;
    EXPECT_EQ(ran.out, step.expected) << step.name << " (at " << at << "):\n"
                                      << Differences(step.expected, ran.out);
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Projects, AvrRoutines, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lcd::test
