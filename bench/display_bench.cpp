// What a picture of the module costs: a 40 × 4 screen played into the
// module's model (eight user characters into each controller's CGRAM, then
// four rows of 40 characters) and drawn, as both front ends draw every
// preview, against filling a bitmap of the same size with one colour.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/goals.h"
#include "codes/listing.h"
#include "display/preview.h"
#include "project/preview.h"

namespace {

constexpr const char* kRows[] = {
    "Температура воздуха: 25 C, влажность 40%",
    "Бегущая строка на индикаторе 40x4 знака!",
    "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ ab",
    "Ёлки-палки, съешь ещё этих мягких булок!",
};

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
  rows[1][0] = 0;  // and user characters
  rows[3][39] = 7;
  const lcd::CharacterBank bank = Bank();
  const lcd::Bitmap size = lcd::RenderCells({}, {40, 4}, lcd::ColourScheme::Green);
  constexpr int kTimes = 200;
  lcd::bench::Check("40x4 screen played into the model and drawn / fill of its bitmap", 4, [&] {
    const lcd::bench::Pair pair = lcd::bench::Interleaved(
        [&] {
          for (int i = 0; i < kTimes; ++i) {
            const lcd::Preview preview = lcd::PreviewRows(rows, {40, 4}, bank, lcd::CyrillicRom());
            lcd::Bitmap bitmap =
                lcd::RenderCells(preview.cells, preview.size, lcd::ColourScheme::Green);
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
    std::printf("40x4 screen: %.1f us, fill: %.1f us\n", pair.measured * 1e6 / kTimes,
                pair.baseline * 1e6 / kTimes);
    return pair.Ratio();
  });
}
