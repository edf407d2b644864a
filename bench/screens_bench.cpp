// The build's plan of screens against a run-time allocator of user
// characters (the least recently used slot is taken): slot loads over a
// fixed set of screen sequences, the characters each shows wrong, and the
// time the plan takes; build and screens of a firmware of 10,000 screens as
// processes, their peak memory against the project file and toml++'s own
// floor (a process that only parses the file), and how memory and time grow
// with the screens; the time a big font's fit takes when its cells do not
// all fit, and reading a glyph table back.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/goals.h"
#include "display/art.h"
#include "project/bigfont.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "tests/lru_reference.h"
#include "tests/screen_sequences.h"

namespace {

lcd::Project ProjectOf(const std::vector<std::vector<std::string>>& screens) {
  lcd::Project project;
  project.rom = "japanese-a00";
  for (std::size_t i = 0; i < screens.size(); ++i) {
    project.screens.push_back({std::string("S").append(std::to_string(i)), "", {}, screens[i], {}});
  }
  return project;
}

void BM_PlanTwelveScreens(benchmark::State& state) {
  const lcd::Project project = ProjectOf(lcd::reference::RandomMenus(7, 12));
  const lcd::Workspace workspace(project);
  for (auto _ : state) benchmark::DoNotOptimize(lcd::PlanScreens(project, workspace.Reading()));
}
BENCHMARK(BM_PlanTwelveScreens)->Unit(benchmark::kMicrosecond);

// The 2 x 4 digits in four user characters on A02 (no full block): the
// local search, not the exact way.
void BM_FitBigFontInFourSlots(benchmark::State& state) {
  const lcd::BigFont font = *lcd::BuiltinBigFont("2x4");
  const lcd::RomGlyphs& rom = lcd::FindRomProfile("european-a02")->Glyphs();
  std::size_t wrong = 0;
  for (auto _ : state) {
    const lcd::FontFit fit = lcd::FitBigFont(font, rom, 4);
    wrong = fit.Wrong();
    benchmark::DoNotOptimize(fit);
  }
  state.counters["wrong_dots"] = static_cast<double>(wrong);
}
BENCHMARK(BM_FitBigFontInFourSlots)->Unit(benchmark::kMillisecond);

// A megabyte of C glyph tables read back.
void BM_ImportMegabyte(benchmark::State& state) {
  std::string table;
  while (table.size() < (1u << 20)) {
    table += "const uint8_t G[8] = {0x0E, 0x11, 0b10001, B10001, 17, $11, 11h, 0}; // glyph\n";
  }
  for (auto _ : state) benchmark::DoNotOptimize(lcd::ImportGlyphs(table));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(table.size()));
}
BENCHMARK(BM_ImportMegabyte)->Unit(benchmark::kMillisecond);

// The characters of screens that a plan shows with another glyph than
// their own: each letter the ROM lacks, against its Cyrillic ROM glyph.
std::size_t ShownWrong(const lcd::ScreenPlan& plan,
                       const std::vector<std::vector<std::string>>& screens,
                       const lcd::RomProfile& rom) {
  std::size_t wrong = 0;
  for (std::size_t s = 0; s < plan.screens.size(); ++s) {
    const lcd::DisplayText shown = plan.screens[s].Shown();
    const lcd::CharacterBank bank = plan.screens[s].Bank(0);
    for (std::size_t r = 0; r < screens[s].size(); ++r) {
      std::size_t column = 0;
      lcd::ForEachCodePoint(lcd::ToNfc(screens[s][r]), [&](char32_t c, std::string_view) {
        const lcd::LcdCode code = shown[r][column++];
        if (rom.Codes().Has(c) || !lcd::DisplayCodes().Has(c)) return;
        const lcd::GlyphRows own = lcd::CyrillicRom().Rows(lcd::DisplayCodes()(c));
        if (lcd::ShownRows(code, bank, rom.Glyphs()) != own) ++wrong;
      });
    }
  }
  return wrong;
}

// A firmware's project of n screens on the Japanese ROM: two rows of menu
// words each, every tenth screen showing a clock in the built-in 3 x 2
// digits (six user characters), every tenth another a level bar (four);
// each screen's letters fit the slots those leave.
std::string FirmwareText(std::size_t n) {
  static const char* const kWords[] = {"Меню",  "Пуск", "Стоп",  "Назад",  "Выход",  "Время",
                                       "Дата",  "Часы", "Звук",  "Свет",   "Режим",  "Порог",
                                       "Насос", "Вкл",  "Выкл",  "Сеть",   "Память", "Да",
                                       "Нет",   "Ок",   "Ждите", "Ошибка", "Фильтр", "Яркость"};
  const lcd::DisplayCodeTable& a00 = lcd::FindRomProfile("japanese-a00")->Codes();
  std::mt19937 random(11);
  std::string text = "format = \"avr\"\nrom = \"japanese-a00\"\n";
  for (std::size_t i = 0; i < n; ++i) {
    const bool clock = i % 10 == 3, bar = i % 10 == 7;
    const std::size_t free = clock ? 2 : bar ? 4 : 8;
    std::vector<std::string> rows;
    for (;;) {
      rows = {
          std::string(kWords[random() % std::size(kWords)]) + " " + std::to_string(random() % 100),
          kWords[random() % std::size(kWords)]};
      std::vector<lcd::Glyph> distinct;
      for (const lcd::Glyph& glyph : lcd::reference::Drawn(rows, a00)) {
        if (std::find(distinct.begin(), distinct.end(), glyph) == distinct.end()) {
          distinct.push_back(glyph);
        }
      }
      if (distinct.size() <= free) break;
    }
    text.append("\n[[screen]]\nname = \"SCREEN_").append(std::to_string(i));
    text.append("\"\nrows = [\"").append(rows[0]).append("\", \"").append(rows[1]).append("\"]\n");
    if (clock) text += "uses = [\"CLOCK\"]\n";
    if (bar) text += "uses = [\"LEVEL\"]\n";
  }
  text += "\n[[bigfont]]\nname = \"CLOCK\"\nslots = 6\nchars = '''\n";
  text += lcd::BigFontText(*lcd::BuiltinBigFont("3x2")) + "'''\n";
  return text + "\n[[bar]]\nname = \"LEVEL\"\nwidth = 16\n";
}

// A process's exit status, seconds and peak memory.
lcd::bench::ProcessRun Run(std::vector<std::string> args) {
  return lcd::bench::RunProcess(std::move(args), "/dev/null", "/dev/null",
                                lcd::bench::Memory::Measured);
}

// One size of the firmware: its file, and what the processes take, the
// median of five runs each.
struct Measured {
  double screens = 0;
  double file_mib = 0;
  double floor_mib = 0;    // toml++ alone
  double build_mib = 0;    // lcdtables-cli build -o
  double screens_mib = 0;  // lcdtables-cli screens
  double build_seconds = 0;
  bool valid = true;  // every process went well (exit 0)
};

Measured Measure(std::size_t screens) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string stem = "lcdtables-screens-bench-" + std::to_string(getpid());
  const std::string file = (dir / (stem + ".toml")).string();
  const std::string output = (dir / (stem + ".inc")).string();
  const std::string text = FirmwareText(screens);
  std::ofstream(file, std::ios::binary) << text;
  Measured measured;
  measured.screens = static_cast<double>(screens);
  measured.file_mib = static_cast<double>(text.size()) / (1 << 20);
  std::vector<double> floor, build, listed, seconds;
  for (int run = 0; run < 5; ++run) {
    const lcd::bench::ProcessRun parsed = Run({LCDTABLES_TOML_FLOOR, file});
    const lcd::bench::ProcessRun built = Run({LCDTABLES_CLI, "build", file, "-o", output});
    const lcd::bench::ProcessRun planned = Run({LCDTABLES_CLI, "screens", file});
    measured.valid &= parsed.status == 0 && built.status == 0 && planned.status == 0;
    floor.push_back(parsed.peak_mib);
    build.push_back(built.peak_mib);
    listed.push_back(planned.peak_mib);
    seconds.push_back(built.seconds);
  }
  std::filesystem::remove(file);
  std::filesystem::remove(output);
  measured.floor_mib = lcd::bench::Median(floor);
  measured.build_mib = lcd::bench::Median(build);
  measured.screens_mib = lcd::bench::Median(listed);
  measured.build_seconds = lcd::bench::Median(seconds);
  return measured;
}

// The memory goal of a project: 2 × its file + 32 MiB, with toml++'s floor
// beside it where the floor is higher than twice the file.
double MemoryGoal(const Measured& m) {
  return (m.floor_mib > 2 * m.file_mib ? m.floor_mib : 0) + 2 * m.file_mib + 32;
}

void ReportFirmware() {
  const Measured tiny = Measure(10);
  std::vector<Measured> measured;
  for (const std::size_t n : {std::size_t{2500}, std::size_t{5000}, std::size_t{10000}}) {
    measured.push_back(Measure(n));
  }
  for (const Measured& m : measured) {
    std::printf(
        "firmware of %.0f screens: project file %.2f MiB, toml++ floor %.1f MiB, build %.1f MiB "
        "in %.3f s, screens %.1f MiB%s\n",
        m.screens, m.file_mib, m.floor_mib, m.build_mib, m.build_seconds, m.screens_mib,
        m.valid ? "" : " (a process failed)");
  }
  const Measured& big = measured.back();
  const double failed = 1e9;  // a failed run misses its goal
  lcd::bench::Report("build of 10,000 screens: peak memory", big.valid ? big.build_mib : failed,
                     MemoryGoal(big), "MiB");
  lcd::bench::Report("screens of 10,000 screens: peak memory", big.valid ? big.screens_mib : failed,
                     MemoryGoal(big), "MiB");
  // How what each size takes beyond a project of ten screens grows.
  std::vector<double> screens, build, listed, seconds;
  for (const Measured& m : measured) {
    screens.push_back(m.screens);
    build.push_back(m.build_mib - tiny.build_mib);
    listed.push_back(m.screens_mib - tiny.screens_mib);
    seconds.push_back(m.build_seconds - tiny.build_seconds);
  }
  lcd::bench::Report("build memory growth, 2,500 to 10,000 screens",
                     lcd::bench::Growth(screens, build), 1.25);
  lcd::bench::Report("screens memory growth, 2,500 to 10,000 screens",
                     lcd::bench::Growth(screens, listed), 1.25);
  lcd::bench::Report("build time growth, 2,500 to 10,000 screens",
                     lcd::bench::Growth(screens, seconds), 1.25);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const lcd::RomProfile& a00 = *lcd::FindRomProfile("japanese-a00");
  std::size_t plan_loads = 0, lru_loads = 0, lru_wrong = 0, plan_wrong = 0, screens = 0;
  for (const auto& sequence : lcd::reference::ScreenSequences()) {
    const lcd::Project project = ProjectOf(sequence);
    const lcd::Workspace workspace(project);
    const lcd::ScreenPlan plan = lcd::PlanScreens(project, workspace.Reading());
    for (const lcd::PlannedScreen& screen : plan.screens) plan_loads += screen.loads[0].size();
    plan_wrong += ShownWrong(plan, sequence, a00);
    std::vector<std::vector<lcd::Glyph>> drawn;
    for (const auto& rows : sequence) drawn.push_back(lcd::reference::Drawn(rows, a00.Codes()));
    const lcd::reference::LruOutcome lru = lcd::reference::RunLru(drawn);
    lru_loads += lru.loads;
    lru_wrong += lru.wrong;
    screens += sequence.size();
  }
  const double share =
      static_cast<double>(plan_loads) / static_cast<double>(std::max<std::size_t>(lru_loads, 1));
  std::printf(
      "slot loads over %zu screens: plan %zu, run-time LRU %zu (%.0f%% of LRU's); characters "
      "shown wrong: LRU %zu, the plan %zu\n",
      screens, plan_loads, lru_loads, 100 * share, lru_wrong, plan_wrong);
  lcd::bench::Report("the plan's slot loads against run-time LRU's", share, 1);
  lcd::bench::Report("characters the plan shows wrong", static_cast<double>(plan_wrong), 0,
                     "characters");
  ReportFirmware();
  benchmark::Shutdown();
}
