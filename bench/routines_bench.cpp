// The routines on an ATmega328P against a run-time allocator of user
// characters written in C (tests/firmware/lru_avr.c): the cycles a screen
// change takes, screens shown in the project's order twice around, and the
// flash the tables and routines take against the allocator's code, its
// glyphs and its texts. Both firmwares are built by avr-gcc -Os from the
// same skeleton (tests/firmware/routines_avr.c, its hooks waiting 50 us a
// byte), unused code and tables left out by the linker as an Arduino build
// leaves them (--gc-sections), and run in simavr; flash by avr-size -C, each
// less the skeleton's.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bench/goals.h"
#include "project/project_file.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "tests/routines_tools.h"

namespace {

using lcd::test::Marks;
using lcd::test::Slurp;

// Menus of a firmware in Russian on a module with the Japanese ROM.
constexpr const char* kProject = R"(format = "c"
progmem = true
routines = true
rom = "japanese-a00"

[[screen]]
name = "MAIN"
rows = ["Привет!", "Меню: Пуск"]

[[screen]]
name = "SETUP"
rows = ["Язык: русский", "Яркость 80%"]

[[screen]]
name = "ALARM"
rows = ["ТРЕВОГА!", "Шлюз открыт"]

[[screen]]
name = "TIME"
rows = ["Время 12:45", "Будильник 7:30"]

[[screen]]
name = "SOUND"
rows = ["Звук: тихо", "Громкость 3"]
)";

constexpr int kRounds = 2;

std::filesystem::path g_dir;

bool Run(const std::vector<std::string>& args) {
  const lcd::test::Ran ran = lcd::test::Spawn(args, g_dir);
  if (ran.status != 0) {
    std::fprintf(stderr, "%s exited %d:\n%s%s\n", args.front().c_str(), ran.status, ran.err.c_str(),
                 ran.out.c_str());
  }
  return ran.status == 0;
}

struct Firmware {
  double flash = 0;             // avr-size's program bytes
  std::vector<double> changes;  // cycles of each screen shown after the first
};

// Builds the skeleton with include and steps, runs it; nothing when it does
// not build or run (the benchmark then fails).
std::optional<Firmware> Measure(const std::string& include, const std::string& steps) {
  std::ofstream(g_dir / "routines.inc") << include;
  std::ofstream(g_dir / "steps.h") << steps;
  if (!Run({"avr-gcc", "-mmcu=atmega328p", "-DF_CPU=16000000UL", "-Os", "-std=c99", "-Wall",
            "-Wextra", "-Werror", "-ffunction-sections", "-fdata-sections", "-Wl,--gc-sections",
            "-I", g_dir.string(), "-DCOMMAND=lcd_command", "-DDATA=lcd_data", "-o", "fw.elf",
            LCDTABLES_ROUTINES_AVR_C}) ||
      !Run({"timeout", "60", SIMAVR_LCD, "fw.elf", "pins.vcd"})) {
    return std::nullopt;
  }
  const lcd::test::Ran size =
      lcd::test::Spawn({"avr-size", "-C", "--mcu=atmega328p", "fw.elf"}, g_dir);
  Firmware firmware;
  const auto at = size.out.find("Program:");
  if (at == std::string::npos) return std::nullopt;
  firmware.flash = std::stod(size.out.substr(at + 8));
  const std::vector<std::int64_t> marks = Marks(Slurp(g_dir / "pins.vcd"), "PORTD", 2);
  for (std::size_t i = 2; i < marks.size(); ++i) {
    // The dump counts 10 ns; a cycle at 16 MHz is 62.5 ns.
    firmware.changes.push_back(static_cast<double>(marks[i] - marks[i - 1]) * 16 / 100);
  }
  return firmware;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (const double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

}  // namespace

int main() {
  char pattern[] = "/tmp/lcdtables-routines-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  g_dir = pattern;
  auto parsed = lcd::ParseProject(kProject);
  const lcd::Workspace workspace(std::get<lcd::Project>(parsed));
  const lcd::Project& project = workspace.Current();
  const std::string include = workspace.Build("menus.toml").text;
  const lcd::ScreenPlan plan = lcd::PlanScreens(project, workspace.Reading());
  const std::size_t screens = plan.screens.size();

  // The same screens for the allocator: each cell a ROM code or a glyph's
  // number, and the glyphs.
  std::vector<lcd::Glyph> glyphs;
  std::ostringstream data;
  data << "#define LRU_ROWS 2\n#define LRU_COLUMNS 16\n"
       << "static const uint8_t lru_line[2] = {0x00, 0x40};\n"
       << "static const uint8_t lru_text[" << screens << "][2][16] PROGMEM = {\n";
  for (const lcd::PlannedScreen& screen : plan.screens) {
    data << "  {";
    for (const lcd::ScreenRun& run : screen.runs) {
      data << "{";
      for (const lcd::LcdCode code : run.codes) {
        int value = code;
        if (code < lcd::kUserCharacters) {
          const lcd::Glyph glyph = *screen.SlotGlyph(0, code);
          auto found = std::find(glyphs.begin(), glyphs.end(), glyph);
          if (found == glyphs.end()) found = glyphs.insert(glyphs.end(), glyph);
          value = static_cast<int>(found - glyphs.begin()) + 1;
        }
        data << value << ",";
      }
      data << "},";
    }
    data << "},\n";
  }
  data << "};\nstatic const uint8_t lru_glyphs[" << glyphs.size() << "][8] PROGMEM = {\n";
  for (const lcd::Glyph& glyph : glyphs) {
    data << "  {";
    for (const lcd::LcdCode row : lcd::RowsOf(glyph)) data << int{row} << ",";
    data << "},\n";
  }
  data << "};\n#include \"" << LCDTABLES_LRU_AVR_C << "\"\n";

  std::ostringstream routine_steps, lru_steps, skeleton_steps;
  for (auto* steps : {&routine_steps, &lru_steps, &skeleton_steps}) {
    *steps << "static void steps(void) {\n  mark();\n";
  }
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t s = 0; s < screens; ++s) {
      routine_steps << "  " << plan.screens[s].name << "_show();\n  mark();\n";
      lru_steps << "  lru_show(" << s << ");\n  mark();\n";
      skeleton_steps << "  mark();\n";
    }
  }
  for (auto* steps : {&routine_steps, &lru_steps, &skeleton_steps}) *steps << "}\n";

  const auto skeleton = Measure("", skeleton_steps.str());
  const auto routines = Measure(include, routine_steps.str());
  const auto lru = Measure(data.str(), lru_steps.str());
  std::filesystem::remove_all(g_dir);
  if (!skeleton || !routines || !lru) return 1;
  const double routine_cycles = Mean(routines->changes), lru_cycles = Mean(lru->changes);
  const double routine_flash = routines->flash - skeleton->flash;
  const double lru_flash = lru->flash - skeleton->flash;
  std::printf(
      "routines: %zu screens, %d rounds: %.0f cycles a screen change (LRU allocator %.0f); "
      "flash %.0f bytes of tables and routines (allocator, glyphs and texts %.0f)\n",
      screens, kRounds, routine_cycles, lru_cycles, routine_flash, lru_flash);
  lcd::bench::Report("routines: cycles a screen change / a run-time LRU allocator's",
                     routine_cycles / lru_cycles, 1.0);
  lcd::bench::Report("routines: flash of tables and routines / the allocator's with glyphs",
                     routine_flash / lru_flash, 1.0);
  return 0;
}
