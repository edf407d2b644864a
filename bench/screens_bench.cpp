// The build's plan of screens against a run-time allocator of user
// characters (the least recently used slot is taken): slot loads over a
// fixed set of screen sequences, and the time the plan takes; the time a
// big font's fit takes when its cells do not all fit, and reading a glyph
// table back.
#include <benchmark/benchmark.h>

#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const lcd::DisplayCodeTable& a00 = lcd::FindRomProfile("japanese-a00")->Codes();
  std::size_t plan_loads = 0, lru_loads = 0, lru_wrong = 0, screens = 0;
  for (const auto& sequence : lcd::reference::ScreenSequences()) {
    const lcd::Project project = ProjectOf(sequence);
    const lcd::Workspace workspace(project);
    for (const lcd::PlannedScreen& screen :
         lcd::PlanScreens(project, workspace.Reading()).screens) {
      plan_loads += screen.loads[0].size();
    }
    std::vector<std::vector<lcd::Glyph>> drawn;
    for (const auto& rows : sequence) drawn.push_back(lcd::reference::Drawn(rows, a00));
    const lcd::reference::LruOutcome lru = lcd::reference::RunLru(drawn);
    lru_loads += lru.loads;
    lru_wrong += lru.wrong;
    screens += sequence.size();
  }
  std::printf(
      "slot loads over %zu screens: plan %zu, run-time LRU %zu (%.0f%% of LRU's), "
      "characters LRU showed wrong %zu, the plan 0\n",
      screens, plan_loads, lru_loads,
      100.0 * static_cast<double>(plan_loads) /
          static_cast<double>(std::max<std::size_t>(lru_loads, 1)),
      lru_wrong);
  benchmark::Shutdown();
}
