// The c routines on an 8051 in ucsim's s51: a firmware built by sdcc drives
// the module over a 4-bit bus on P1 through every step, toggling a pin of
// the port after each; s51 dumps the port, and its changes are played into
// the module's model. At each mark it must show what the preview draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/routines_folder.h"
#include "tests/routines_replay.h"
#include "tests/routines_scenario.h"

namespace lcd::test {
namespace {

struct Case51 {
  std::string project;
};

void PrintTo(const Case51& c, std::ostream* out) {
  *out << c.project;
}

const ProjectCase& ProjectNamed(const std::string& name) {
  static const std::vector<ProjectCase> projects = SimulatedProjects();
  return *std::find_if(projects.begin(), projects.end(),
                       [&](const ProjectCase& p) { return p.name == name; });
}

// The values of an 8-bit signal of a VCD dump, each with its time in ps
// (s51 writes 1ps).
std::vector<PortWrite> Values(const std::string& vcd, const std::string& signal) {
  std::vector<PortWrite> values;
  std::istringstream lines(vcd);
  std::string line, id;
  Picoseconds now = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "$var") {
      std::string kind, size, code, name;
      words >> kind >> size >> code >> name;
      if (name == signal) id = code;
    } else if (!first.empty() && first[0] == '#') {
      now = std::stoll(first.substr(1));
    } else if (!id.empty() && first.size() > 1 && first[0] == 'b') {
      std::string code;
      words >> code;
      if (code == id) values.push_back({now, std::stoi(first.substr(1), nullptr, 2)});
    }
  }
  return values;
}

class Routines8051 : public FolderTest, public ::testing::WithParamInterface<Case51> {};

TEST_P(Routines8051, EveryStepShowsWhatThePreviewDraws) {
  const ProjectCase& project = ProjectNamed(GetParam().project);
  const Scenario scenario = MakeScenario(project, "c", Breadth::Some);
  ASSERT_FALSE(scenario.steps.empty());
  std::ofstream(dir_ / "routines.inc") << scenario.include;
  std::ofstream(dir_ / "steps.h") << CSteps(scenario);
  std::vector<std::string> build = {"sdcc",
                                    "-mmcs51",
                                    "--model-large",
                                    "--std-c99",
                                    "-I",
                                    dir_.string(),
                                    "-DCOMMAND=" + scenario.command,
                                    "-DDATA=" + scenario.data,
                                    "-o",
                                    "fw.ihx"};
  if (scenario.controllers > 1) build.push_back("-DLCD_TWO");
  build.push_back(LCDTABLES_ROUTINES_8051);
  ASSERT_TRUE(Run(build));
  // The commands of -C run before a file named on the command line is
  // loaded: the load is one of them. At most 50 million instructions.
  std::ofstream(dir_ / "run.cmd") << "load \"fw.ihx\"\nset hw vcd[0] output \"p1.vcd\"\n"
                                     "set hw vcd[0] add sfr[0x90]\nset hw vcd[0] start\n"
                                     "step 50000000\nquit\n";
  Ran ran;
  ASSERT_TRUE(
      Run({"timeout", "120", "s51", "-t", "8051", "-I", "if=xram[0xffff]", "-C", "run.cmd"}, &ran));
  ASSERT_THAT(ran.out, ::testing::HasSubstr("Program stopped itself")) << ran.out;
  const std::vector<PortWrite> values = Values(Slurp(dir_ / "p1.vcd"), "P1");
  ASSERT_FALSE(values.empty()) << "s51 dumped no change of P1";
  // The dump's first value is the port at reset, before any write.
  Replay(project, scenario, std::vector<PortWrite>(values.begin() + 1, values.end()));
}

INSTANTIATE_TEST_SUITE_P(Projects, Routines8051,
                         ::testing::Values(Case51{"cyrillic_16x2"}, Case51{"european_20x4"},
                                           Case51{"japanese_40x4"}, Case51{"placed_40x4"}),
                         [](const auto& info) { return info.param.project; });

}  // namespace
}  // namespace lcd::test
