// The routines on an ATmega328P in simavr: a firmware built from the c
// routines by avr-gcc drives the module over a 4-bit bus through every
// step, marking the end of each on a pin; emulate reads the dump of its
// pins at each mark and must draw what the preview draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/routines_folder.h"
#include "tests/routines_scenario.h"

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

// The projects of every simulator, and a 16 x 1 (its second half a run of
// its own).
std::vector<ProjectCase> Projects() {
  std::vector<ProjectCase> projects = SimulatedProjects();
  for (const ProjectCase& project : HostProjects()) {
    if (project.name == "cyrillic_16x1") projects.push_back(project);
  }
  return projects;
}

std::vector<AvrCase> Cases() {
  std::vector<AvrCase> cases;
  for (const ProjectCase& project : Projects()) {
    for (const char* format : {"c", "gas", "avr"}) {
      cases.push_back({project.name, format, project.name + "_" + format});
    }
  }
  return cases;
}

const ProjectCase& ProjectNamed(const std::string& name) {
  static const std::vector<ProjectCase> projects = Projects();
  return *std::find_if(projects.begin(), projects.end(),
                       [&](const ProjectCase& p) { return p.name == name; });
}

// The register checks of the assembler firmware: set_registers puts a
// pattern into every register but the inputs r16-r18, check_registers finds
// it there again, and r16-r18 as the step kept them at 0x0110-0x0112.
constexpr int kPattern = 0xA0;
std::string Checks() {
  std::ostringstream s;
  s << "set_registers:\n";
  for (int r = 0; r < 32; ++r) {
    if (r >= 16 && r <= 18) continue;
    if (r < 16) {
      s << "    ldi r16, " << kPattern + r << "\n    mov r" << r << ", r16\n";
    } else {
      s << "    ldi r" << r << ", " << kPattern + r << "\n";
    }
  }
  s << "    ret\ncheck_registers:\n    sts 0x0120, r19\n";
  const auto check = [&](const std::string& compare, const std::string& label) {
    s << "    " << compare << "\n    breq " << label << "\n    rjmp clobbered\n" << label << ":\n";
  };
  for (int r = 16; r <= 18; ++r) {
    s << "    lds r19, " << 0x0110 + r - 16 << "\n";
    check("cp r" + std::to_string(r) + ", r19", "check_" + std::to_string(r));
  }
  s << "    lds r19, 0x0120\n";
  for (int r = 19; r < 32; ++r) {
    check("cpi r" + std::to_string(r) + ", " + std::to_string(kPattern + r),
          "check_" + std::to_string(r));
  }
  for (int r = 0; r < 16; ++r) {
    s << "    mov r16, r" << r << "\n";
    check("cpi r16, " + std::to_string(kPattern + r), "check_" + std::to_string(r));
  }
  s << "    ret\n";
  return s.str();
}

// The steps in assembler: the registers set, the inputs in r16-r18 (and a
// string of indexes at 0x0200, X at it), the routine, then the checks and
// the mark.
std::string AsmSteps(const Scenario& scenario) {
  std::ostringstream s;
  int step_number = 0;
  for (const Step& step : scenario.steps) {
    s << "; " << step.name << "\n";
    for (const Call& call : step.calls) {
      s << "    rcall set_registers\n";
      if (call.shape == Shape::Puts) {
        s << "    ldi r26, 0x00\n    ldi r27, 0x02\n";
        for (const std::uint8_t index : call.indexes) {
          s << "    ldi r16, " << int{index} << "\n    st X+, r16\n";
        }
        s << "    ldi r26, 0x00\n    ldi r27, 0x02\n";
      }
      for (std::size_t r = 0; r < 3; ++r) {
        const int value =
            r < call.args.size() ? call.args[r] & 0xFF : kPattern + 16 + static_cast<int>(r);
        s << "    ldi r" << 16 + r << ", " << value << "\n    sts " << 0x0110 + r << ", r" << 16 + r
          << "\n";
      }
      s << "    rcall " << call.routine << "\n";
      if (call.shape == Shape::Puts) {
        const std::string label = "step_" + std::to_string(step_number) + "_x";
        s << "    cpi r26, 0x00\n    breq " << label << "_low\n    rjmp clobbered\n"
          << label << "_low:\n    cpi r27, 0x02\n    breq " << label << "\n    rjmp clobbered\n"
          << label << ":\n    ldi r26, " << kPattern + 26 << "\n    ldi r27, " << kPattern + 27
          << "\n";
      }
      s << "    rcall check_registers\n";
    }
    s << "    rcall mark\n";
    ++step_number;
  }
  return s.str();
}

class AvrRoutines : public FolderTest, public ::testing::WithParamInterface<AvrCase> {
 protected:
  // The firmware's ELF, built for the scenario; empty when it does not build.
  std::string Firmware(const Scenario& scenario, const AvrCase& c) {
    std::ofstream(dir_ / "routines.inc") << scenario.include;
    if (c.format != "c") {
      const bool gas = c.format == "gas";
      std::ofstream(dir_ / "steps.inc") << AsmSteps(scenario);
      std::ofstream(dir_ / "checks.inc") << Checks();
      std::ofstream prelude(dir_ / "prelude.inc");
      if (!gas) prelude << ".device ATmega328P\n";
      if (scenario.controllers > 1) prelude << (gas ? ".equ LCD_TWO, 1\n" : ".equ LCD_TWO = 1\n");
      prelude.close();
      std::filesystem::copy_file(LCDTABLES_ROUTINES_AVR_ASM, dir_ / "fw.S");
      if (gas) {
        return Run({"avr-gcc", "-mmcu=atmega328p", "-nostartfiles", "-nostdlib", "-o", "fw.elf",
                    "fw.S"})
                   ? (dir_ / "fw.elf").string()
                   : std::string();
      }
      // avra writes Intel HEX; simavr reads ELF, its program as .text.
      if (!Run({"avra", "-o", "fw.hex", "fw.S"}) ||
          !Run({"avr-objcopy", "-I", "ihex", "-O", "elf32-avr", "--rename-section",
                ".sec1=.text,contents,alloc,load,readonly,code", "fw.hex", "fw.elf"})) {
        return {};
      }
      return (dir_ / "fw.elf").string();
    }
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
  const Scenario scenario = MakeScenario(project, c.format, Breadth::Some,
                                         c.format == "c" ? "progmem = true" : "target = \"avr\"");
  ASSERT_FALSE(scenario.steps.empty());
  const std::string elf = Firmware(scenario, c);
  ASSERT_FALSE(elf.empty());
  ASSERT_TRUE(Run({"timeout", "60", SIMAVR_LCD, elf, "pins.vcd"}));  // and its cycle limit
  std::string unit;
  const std::vector<std::int64_t> marks = Marks(Slurp(dir_ / "pins.vcd"), "PORTD", 2, &unit);
  ASSERT_EQ(unit, "10ns");
  const std::vector<std::int64_t> clobbered = Marks(Slurp(dir_ / "pins.vcd"), "PORTD", 1);
  if (!clobbered.empty()) {
    const auto before = std::count_if(marks.begin(), marks.end(),
                                      [&](std::int64_t t) { return t < clobbered.front(); });
    FAIL() << scenario.steps[static_cast<std::size_t>(before)].name << ": a register changed";
  }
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
