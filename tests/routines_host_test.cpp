// The c and arduino routines on the host, the fast test: built with gcc
// and clang (C99, and C++ for arduino) at -pedantic-errors -Wall -Wextra
// -Werror into a shared object whose hooks feed the module's model
// directly; every step must show what the preview draws, and a routine
// that sends a wrong byte fails the step it belongs to.
#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "display/rom_profile.h"
#include "module/module.h"
#include "project/project_file.h"
#include "tests/routines_folder.h"
#include "tests/routines_scenario.h"

namespace lcd::test {
namespace {

// The module the hooks feed.
Module* g_module = nullptr;

// The step that runs and the bytes its routines sent so far: routines that
// never end are stopped, with the step's name.
const char* g_step = "";
std::size_t g_bytes = 0;
constexpr std::size_t kMostBytesOfAStep = 1'000'000;

void CountByte() {
  if (++g_bytes <= kMostBytesOfAStep) return;
  std::fprintf(stderr, "%s: the routines sent more than %zu bytes, as if they never end\n", g_step,
               kMostBytesOfAStep);
  std::abort();
}

extern "C" void ToCommand(std::uint8_t e, std::uint8_t byte) {
  CountByte();
  g_module->Instruction(e - 1, kWhenReady, byte);
}
extern "C" void ToData(std::uint8_t e, std::uint8_t byte) {
  CountByte();
  g_module->Data(e - 1, kWhenReady, byte);
}

struct HostCase {
  std::string project;
  std::string format;  // c or arduino
  std::string compiler;
  std::string settings;  // more keys of the project
  std::string name;
};

std::vector<HostCase> Cases() {
  std::vector<HostCase> cases;
  for (const ProjectCase& project : HostProjects()) {
    for (const char* compiler : {"gcc", "clang"}) {
      cases.push_back({project.name, "c", compiler, "", project.name + "_c_" + compiler});
    }
    cases.push_back({project.name, "c", "gcc", "progmem = true", project.name + "_c_progmem_gcc"});
    cases.push_back(
        {project.name, "arduino", "g++", "progmem = true", project.name + "_arduino_gxx"});
  }
  for (const char* project : {"cyrillic_16x2", "japanese_40x4"}) {
    cases.push_back({project, "arduino", "clang++", "", std::string(project) + "_arduino_clangxx"});
  }
  return cases;
}

void PrintTo(const HostCase& c, std::ostream* out) {
  *out << c.name;
}

class HostRoutines : public FolderTest, public ::testing::WithParamInterface<HostCase> {
 protected:
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    FolderTest::TearDown();
  }

  // The shared object of the scenario's include file and the hooks; false
  // when it does not build.
  bool Build(const Scenario& scenario, const HostCase& c) {
    const bool cpp = c.format == "arduino";
    std::ofstream(dir_ / "routines.inc") << scenario.include;
    std::ostringstream shim;
    shim << "#include <stdint.h>\n";
    if (c.settings.find("progmem") != std::string::npos) {
      // A host build's own PROGMEM, as the tables' header comment allows.
      shim << "#define PROGMEM\n#define pgm_read_byte(p) (*(const uint8_t *)(p))\n";
    }
    if (cpp) {
      shim << "typedef uint8_t byte;\n";  // Arduino.h's, and binary.h's row constants
      for (int value = 0; value < 32; ++value) {
        shim << "#define B";
        for (int bit = 4; bit >= 0; --bit) shim << ((value >> bit) & 1);
        shim << " " << value << "\n";
      }
      shim << "extern \"C\" {\n";
    }
    shim << "void (*lcdtables_test_command)(uint8_t e, uint8_t byte);\n"
         << "void (*lcdtables_test_data)(uint8_t e, uint8_t byte);\n"
         << "#include \"routines.inc\"\n";
    const std::string e = scenario.controllers > 1 ? "uint8_t e, " : "";
    const std::string pass = scenario.controllers > 1 ? "e" : "1";
    shim << "void " << scenario.command << "(" << e << "uint8_t byte) { lcdtables_test_command("
         << pass << ", byte); }\n"
         << "void " << scenario.data << "(" << e << "uint8_t byte) { lcdtables_test_data(" << pass
         << ", byte); }\n";
    if (cpp) shim << "}\n";
    const std::filesystem::path source = dir_ / (cpp ? "shim.cpp" : "shim.c");
    std::ofstream(source) << shim.str();
    const std::string object = (dir_ / "routines.so").string();
    if (!Run({c.compiler, cpp ? "-std=c++11" : "-std=c99", "-pedantic-errors", "-Wall", "-Wextra",
              "-Werror", "-shared", "-fPIC", "-o", object, source.string()})) {
      return false;
    }
    library_ = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
      ADD_FAILURE() << dlerror();
      return false;
    }
    using Hook = void (*)(std::uint8_t, std::uint8_t);
    *static_cast<Hook*>(dlsym(library_, "lcdtables_test_command")) = ToCommand;
    *static_cast<Hook*>(dlsym(library_, "lcdtables_test_data")) = ToData;
    return true;
  }

  // Calls the step's routines; false when the library lacks one.
  bool Call(const test::Call& call) {
    void* routine = dlsym(library_, call.routine.c_str());
    if (routine == nullptr) {
      ADD_FAILURE() << "no routine " << call.routine;
      return false;
    }
    const auto arg = [&](std::size_t i) { return static_cast<std::uint8_t>(call.args[i]); };
    switch (call.shape) {
      case Shape::None:
        reinterpret_cast<void (*)()>(routine)();
        break;
      case Shape::Row:
        reinterpret_cast<void (*)(std::uint8_t)>(routine)(arg(0));
        break;
      case Shape::RowOffset:
        if (call.wideOffset) {
          reinterpret_cast<void (*)(std::uint8_t, std::uint16_t)>(routine)(
              arg(0), static_cast<std::uint16_t>(call.args[1]));
        } else {
          reinterpret_cast<void (*)(std::uint8_t, std::uint8_t)>(routine)(arg(0), arg(1));
        }
        break;
      case Shape::Put:
        reinterpret_cast<void (*)(std::uint8_t, std::uint8_t, std::uint8_t)>(routine)(
            arg(0), arg(1), arg(2));
        break;
      case Shape::Puts:
        reinterpret_cast<void (*)(const std::uint8_t*, std::uint8_t, std::uint8_t, std::uint8_t)>(
            routine)(call.indexes.data(), arg(0), arg(1), arg(2));
        break;
    }
    return true;
  }

  void* library_ = nullptr;
};

const ProjectCase& ProjectNamed(const std::string& name) {
  static const std::vector<ProjectCase> projects = HostProjects();
  return *std::find_if(projects.begin(), projects.end(),
                       [&](const ProjectCase& p) { return p.name == name; });
}

TEST_P(HostRoutines, EveryStepShowsWhatThePreviewDraws) {
  const HostCase& c = GetParam();
  const Scenario scenario =
      MakeScenario(ProjectNamed(c.project), c.format, Breadth::All, c.settings);
  ASSERT_FALSE(scenario.steps.empty());
  ASSERT_TRUE(Build(scenario, c));
  const RomProfile* rom = nullptr;
  auto parsed = ParseProject(ProjectNamed(c.project).toml);
  rom = FindRomProfile(std::get<Project>(parsed).rom);
  auto geometry = GeometryOf(scenario.size, scenario.lineAddresses);
  Module module(std::get<ModuleGeometry>(geometry), rom->Glyphs());
  g_module = &module;
  for (int e = 0; e < module.Controllers(); ++e) {
    for (const int code : {0x38, 0x0C, 0x06, 0x01}) {
      module.Instruction(e, kWhenReady, static_cast<std::uint8_t>(code));
    }
  }
  for (const Step& step : scenario.steps) {
    g_step = step.name.c_str();
    g_bytes = 0;
    for (const test::Call& call : step.calls) ASSERT_TRUE(Call(call)) << step.name;
    const std::string shown = module.Art(module.Now());
    EXPECT_EQ(shown, step.expected) << step.name << ":\n" << Differences(step.expected, shown);
    EXPECT_TRUE(module.Log().Empty())
        << step.name << ": the module noted " << module.Log().Count()
        << " mistakes, the first of kind " << static_cast<int>(module.Log().Events().front().kind);
    if (::testing::Test::HasFailure()) break;  // the first step that fails is named
  }
  g_module = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Projects, HostRoutines, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lcd::test
