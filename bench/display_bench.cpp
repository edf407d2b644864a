// What a picture of the module costs: a 40 × 4 screen played into the
// module's model (eight user characters into each controller's CGRAM, then
// four rows of text) and drawn, as both front ends draw every preview,
// against filling a bitmap of the same size with one colour.
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "codes/listing.h"
#include "glyph/glyph_table.h"
#include "project/preview.h"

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
    rows[1][0] = 0;  // and user characters
    rows[3][39] = 7;
    return rows;
  }();
  return text;
}

// Eight user characters, each of its own dots.
lcd::CharacterBank Bank() {
  lcd::CharacterBank bank;
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    lcd::GlyphRows rows{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
      rows[row] = static_cast<std::uint8_t>((slot * 7 + row * 5) & 0x1F);
    }
    bank[slot] = lcd::GlyphFromRows(rows);
  }
  return bank;
}

void BM_Screen40x4(benchmark::State& state) {
  const lcd::CharacterBank bank = Bank();
  for (auto _ : state) {
    const lcd::Preview preview = lcd::PreviewRows(FourRows(), {40, 4}, bank, lcd::CyrillicRom());
    lcd::Bitmap bitmap = lcd::RenderCells(preview.cells, preview.size, lcd::ColourScheme::Green);
    benchmark::DoNotOptimize(bitmap.pixels.data());
  }
}
BENCHMARK(BM_Screen40x4)->Unit(benchmark::kMicrosecond)->Apply(lcd::bench::Repeated);

void BM_FillBitmap40x4(benchmark::State& state) {
  const lcd::Bitmap size = lcd::RenderCells({}, {40, 4}, lcd::ColourScheme::Green);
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
  reporter.PrintRatio("BM_Screen40x4", "BM_FillBitmap40x4", 4.0);
  benchmark::Shutdown();
}
