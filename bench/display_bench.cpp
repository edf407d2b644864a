// Rendering a 40 × 4 display, against filling a bitmap of the same size
// with one colour.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/bench_ratio.h"
#include "codes/listing.h"
#include "display/preview.h"

namespace {

const lcd::DisplayText& FourRows() {
  static const lcd::DisplayText text = [] {
    lcd::DisplayText rows;
    for (const char* line :
         {"Температура воздуха: 25 C, влажность 40%", "Бегущая строка на индикаторе 40x4 знака!",
          "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abc",
          "Ёлки-палки, съешь же ещё этих мягких булок"}) {
      rows.push_back(lcd::TextCodes(line));
    }
    return rows;
  }();
  return text;
}

void BM_RenderDisplay40x4(benchmark::State& state) {
  lcd::CharacterBank bank;
  for (auto _ : state) {
    lcd::Bitmap bitmap =
        lcd::RenderDisplay(FourRows(), {40, 4}, lcd::ColourScheme::Green, bank, lcd::CyrillicRom());
    benchmark::DoNotOptimize(bitmap.pixels.data());
  }
}
BENCHMARK(BM_RenderDisplay40x4)->Unit(benchmark::kMicrosecond)->Apply(lcd::bench::Repeated);

void BM_FillBitmap40x4(benchmark::State& state) {
  const lcd::Bitmap size = lcd::RenderDisplay({}, {40, 4}, lcd::ColourScheme::Green,
                                              lcd::CharacterBank{}, lcd::CyrillicRom());
  for (auto _ : state) {
    lcd::Bitmap bitmap;
    bitmap.width = size.width;
    bitmap.height = size.height;
    bitmap.pixels.assign(size.pixels.size(), 0x9DC41E);
    benchmark::DoNotOptimize(bitmap.pixels.data());
  }
}
BENCHMARK(BM_FillBitmap40x4)->Unit(benchmark::kMicrosecond)->Apply(lcd::bench::Repeated);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  lcd::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_RenderDisplay40x4", "BM_FillBitmap40x4", 4.0);
  benchmark::Shutdown();
}
