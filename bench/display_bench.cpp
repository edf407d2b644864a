// Rendering a 40 × 4 display of four rows of 40 characters, against filling
// a bitmap of the same size with one colour.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/goals.h"
#include "codes/listing.h"
#include "display/preview.h"

namespace {

constexpr const char* kRows[] = {
    "Температура воздуха: 25 C, влажность 40%",
    "Бегущая строка на индикаторе 40x4 знака!",
    "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ ab",
    "Ёлки-палки, съешь ещё этих мягких булок!",
};

}  // namespace

int main() {
  lcd::DisplayText rows;
  for (const char* line : kRows) {
    lcd::StringFacts facts;
    rows.push_back(lcd::TextCodes(line, {}, &facts));
    if (facts.length != 40 || facts.firstUnmapped) {
      std::fprintf(stderr, "display_bench: '%s' is no row of 40 characters\n", line);
      return 1;
    }
  }
  const lcd::CharacterBank bank;
  const lcd::Bitmap size =
      lcd::RenderDisplay({}, {40, 4}, lcd::ColourScheme::Green, bank, lcd::CyrillicRom());
  constexpr int kTimes = 200;
  lcd::bench::Check("render 40x4 (4 rows of 40 characters) / fill of its bitmap", 4, [&] {
    const lcd::bench::Pair pair = lcd::bench::Interleaved(
        [&] {
          for (int i = 0; i < kTimes; ++i) {
            lcd::Bitmap bitmap = lcd::RenderDisplay(rows, {40, 4}, lcd::ColourScheme::Green, bank,
                                                    lcd::CyrillicRom());
            benchmark::DoNotOptimize(bitmap.pixels.data());
          }
        },
        [&] {
          for (int i = 0; i < kTimes; ++i) {
            lcd::Bitmap bitmap;
            bitmap.width = size.width;
            bitmap.height = size.height;
            bitmap.pixels.assign(size.pixels.size(), 0x9DC41E);
            benchmark::DoNotOptimize(bitmap.pixels.data());
          }
        });
    std::printf("render 40x4: %.1f us, fill: %.1f us\n", pair.measured * 1e6 / kTimes,
                pair.baseline * 1e6 / kTimes);
    return pair.Ratio();
  });
}
