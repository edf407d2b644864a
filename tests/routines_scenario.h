// What the tests of the routines share, on the host and on simulated
// microcontrollers: the projects, the include file built for each with its
// routines, and the steps a firmware takes through them (each screen in
// order and after any other, big characters put, each level of a bar, a big
// font's and a bar's own load, the bank and the text tables), each with the
// picture the preview draws of it.
// A runner calls each step's routines and compares what its module shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/preview.h"

namespace lcd::test {

// A project to build, in a format.
struct ProjectCase {
  std::string name;  // for the test's name: "cyrillic_16x2"
  std::string toml;  // without its format
};
// Several screens on each ROM (cyrillic 16 x 2, european-a02 20 x 4,
// japanese-a00 40 x 4 with its two controllers), with a big font and a
// bar; a 40 x 4 whose screens place a big font and a bar away from slot 0;
// and, for the host's broader test, the other memory maps.
std::vector<ProjectCase> SimulatedProjects();
std::vector<ProjectCase> HostProjects();

// How a routine is called.
enum class Shape {
  None,       // NAME_show, NAME_show_any, NAME_load
  Row,        // NAME_at(row): a two-line or running-line table
  RowOffset,  // NAME_at(row, offset): an array
  Put,        // NAME_put(index, column, row), NAME_set(level, column, row)
  Puts,       // NAME_puts(indexes, count, column, row)
};
struct Call {
  std::string routine;
  Shape shape = Shape::None;
  std::vector<int> args;              // as the shape names them
  std::vector<std::uint8_t> indexes;  // Puts
  bool wideOffset = false;            // RowOffset: the array is longer than 256 codes
};

struct Step {
  std::string name;  // "screen SETUP after ALARM"
  std::vector<Call> calls;
  std::string expected;  // the module's picture after it, as text art
};

// How many steps: every one there is (the host), or some of each kind (a
// simulator).
enum class Breadth { All, Some };

struct Scenario {
  std::string include;  // the built include file, the routines after the tables
  DisplaySize size;
  int controllers = 1;             // 2: the hooks take the controller first
  std::string command, data;       // the hooks' names
  std::vector<int> lineAddresses;  // where its screens put the module's rows, if not its map
  std::vector<Step> steps;
};

// Builds project (toml, with format = format added) with its routines, and
// the steps through them. Fails the test when the project does not build.
Scenario MakeScenario(const ProjectCase& project, const std::string& format,
                      Breadth breadth = Breadth::All, const std::string& settings = "");

// The steps as C, for a firmware that includes them: static void steps(void)
// calls each step's routines, then mark().
std::string CSteps(const Scenario& scenario);

// The cells that differ between two pictures of a module, "row 1, column 4"
// (counted from 1), each with the dots expected and shown; empty when none.
std::string Differences(const std::string& expected, const std::string& shown);

}  // namespace lcd::test
