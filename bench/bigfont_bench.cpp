// The time a big font's fit takes at 8 user characters, for fonts of 250,
// 500 and 1,000 characters: it grows no faster than the font, and 1,000
// characters fit within a second.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "display/rom_profile.h"
#include "project/bigfont.h"

namespace {

constexpr int kHeight = 4;  // cells: a four-line display's big characters

// A font of characters 2 or 3 cells wide and 4 high, each drawn on its
// dots like a big letter or digit: two to four strokes, straight or arcs,
// two to four dots thick, so that the cells vary as drawn art does. The
// same seed makes the same font.
lcd::BigFont DrawnFont(int characters, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto draw = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  lcd::BigFont font{"BENCH", kHeight, {}};
  for (int c = 0; c < characters; ++c) {
    const int width = 2 + draw(2);
    const int dots_x = width * lcd::kGlyphColumns, dots_y = kHeight * lcd::kGlyphRows;
    std::vector<bool> on(static_cast<std::size_t>(dots_x * dots_y), false);
    const auto dot = [&](double x, double y, int thick) {
      for (int dy = 0; dy < thick; ++dy) {
        for (int dx = 0; dx < thick; ++dx) {
          const int px = static_cast<int>(std::lround(x)) + dx - thick / 2;
          const int py = static_cast<int>(std::lround(y)) + dy - thick / 2;
          if (px >= 0 && px < dots_x && py >= 0 && py < dots_y) {
            on[static_cast<std::size_t>(py * dots_x + px)] = true;
          }
        }
      }
    };
    for (int stroke = 2 + draw(3); stroke > 0; --stroke) {
      const int thick = 2 + draw(3);
      if (draw(2) == 0) {  // a straight stroke
        const double x0 = draw(dots_x), y0 = draw(dots_y), x1 = draw(dots_x), y1 = draw(dots_y);
        for (int t = 0; t <= 64; ++t) dot(x0 + (x1 - x0) * t / 64, y0 + (y1 - y0) * t / 64, thick);
      } else {  // an arc of an ellipse
        const double cx = draw(dots_x), cy = draw(dots_y);
        const double rx = 3 + draw(dots_x / 2), ry = 3 + draw(dots_y / 2);
        const double from = draw(360) * M_PI / 180, span = (90 + draw(270)) * M_PI / 180;
        for (int t = 0; t <= 96; ++t) {
          const double a = from + span * t / 96;
          dot(cx + rx * std::cos(a), cy + ry * std::sin(a), thick);
        }
      }
    }
    lcd::BigChar big{std::to_string(c), width, {}};
    big.cells.assign(static_cast<std::size_t>(width * kHeight), lcd::Glyph{});
    for (int y = 0; y < dots_y; ++y) {
      for (int x = 0; x < dots_x; ++x) {
        if (!on[static_cast<std::size_t>(y * dots_x + x)]) continue;
        big.cells[static_cast<std::size_t>((y / lcd::kGlyphRows) * width + x / lcd::kGlyphColumns)]
            .Set(y % lcd::kGlyphRows, x % lcd::kGlyphColumns, lcd::CellColour::Black);
      }
    }
    font.chars.push_back(std::move(big));
  }
  return font;
}

}  // namespace

int main() {
  const lcd::RomGlyphs& rom = lcd::FindRomProfile("cyrillic")->Glyphs();
  constexpr std::uint32_t kSeed = 1;
  const std::vector<double> sizes = {250, 500, 1000};
  std::vector<lcd::BigFont> fonts;
  for (const double size : sizes) fonts.push_back(DrawnFont(static_cast<int>(size), kSeed));
  // The median of five fits of each font, the sizes in turn.
  const auto measure = [&] {
    std::vector<std::vector<double>> seconds(sizes.size());
    std::vector<std::size_t> wrong(sizes.size());
    for (int run = 0; run < 5; ++run) {
      for (std::size_t i = 0; i < fonts.size(); ++i) {
        seconds[i].push_back(
            lcd::bench::Seconds([&] { wrong[i] = lcd::FitBigFont(fonts[i], rom, 8).Wrong(); }));
      }
    }
    std::vector<double> medians;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      medians.push_back(lcd::bench::Median(seconds[i]));
      std::size_t cells = 0;
      for (const lcd::BigChar& big : fonts[i].chars) cells += big.cells.size();
      std::printf("fit of %.0f characters (%zu cells) at 8 slots: %.3f s, %zu dots drawn wrong\n",
                  sizes[i], cells, medians.back(), wrong[i]);
    }
    return medians;
  };
  std::vector<double> times;
  lcd::bench::Check("bigfont fit growth (250, 500, 1000 characters)", 1.3, [&] {
    times = measure();
    return lcd::bench::Growth(sizes, times);
  });
  bool measured = true;  // the times of the growth's last try serve the first try here
  lcd::bench::Check(
      "bigfont fit of 1000 characters at 8 slots", 1.0,
      [&] {
        if (!measured) times = measure();
        measured = false;
        return times.back();
      },
      "s");
}
