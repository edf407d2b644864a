// The array's listing in one process: of a text of 255 characters, the
// most the table holds, against the least conversion of the text; and of
// 1 MiB, over the limit (written whole and flagged, as a long text pasted
// into the window's page is), against a memcpy of as many bytes as its
// listing has into a fresh buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "bench/goals.h"
#include "bench/texts.h"
#include "codes/listing.h"
#include "codes/text_encoding.h"

namespace {

// The least a 255-character array needs: each character's code looked up in
// the code table and its text of four bytes written, the characters' own
// bytes after every eight, into a fresh buffer as large as the listing.
std::string Floor(std::string_view text, std::size_t size) {
  static const auto kTexts = [] {
    std::array<std::array<char, 4>, 256> texts{};
    for (int code = 0; code < 256; ++code) {
      const std::string text = lcd::LcdCodeText(static_cast<lcd::LcdCode>(code)) + ",";
      text.copy(texts[static_cast<std::size_t>(code)].data(), 4);
    }
    return texts;
  }();
  std::string out(size + 64, '\0');
  char* p = out.data();
  const lcd::DisplayCodeTable& table = lcd::DisplayCodes();
  std::size_t in_group = 0;
  const char* group = text.data();
  lcd::ForEachCodePoint(text, [&](char32_t c, std::string_view bytes) {
    std::memcpy(p, kTexts[table(c)].data(), 4);
    p += 4;
    if (++in_group == 8) {
      const char* end = bytes.data() + bytes.size();
      p = std::copy(group, end, p);
      *p++ = '\n';
      group = end;
      in_group = 0;
    }
  });
  return out;
}

// MakeArray256Table of text against the other side, each times over a run.
double ListingAgainst(const std::string& text, int times, std::string_view what,
                      const std::function<void(std::size_t)>& other) {
  const std::size_t size = lcd::MakeArray256Table(text).lines.Text().size();
  const lcd::bench::Pair pair = lcd::bench::Interleaved(
      [&] {
        for (int i = 0; i < times; ++i) {
          lcd::TableListing listing = lcd::MakeArray256Table(text);
          benchmark::DoNotOptimize(listing);
        }
      },
      [&] {
        for (int i = 0; i < times; ++i) other(size);
      });
  std::printf("array of %zu characters: %.2f us, %.*s: %.2f us\n", lcd::CharacterCount(text),
              pair.measured * 1e6 / times, static_cast<int>(what.size()), what.data(),
              pair.baseline * 1e6 / times);
  return pair.Ratio();
}

}  // namespace

int main() {
  const std::string array = lcd::bench::MixedText(255);
  const std::string long_text = lcd::bench::MixedTextOfBytes(std::size_t{1} << 20);
  if (lcd::MakeArray256Table(array).statuses[0] != lcd::FieldStatus::Normal) {
    std::fprintf(stderr, "array_bench: the 255-character text is not a valid array\n");
    return 1;
  }
  // A memcpy of a 255-character listing's 1,800 bytes takes less than a
  // tenth of what the least conversion of the text takes: against that.
  lcd::bench::Check("array of 255 characters / the least conversion of it", 2, [&] {
    return ListingAgainst(array, 4000, "the least conversion", [&](std::size_t size) {
      std::string floor = Floor(array, size);
      benchmark::DoNotOptimize(floor);
    });
  });
  const std::string source(lcd::MakeArray256Table(long_text).lines.Text().size(), 'x');
  lcd::bench::Check("array over the limit (1 MiB) / memcpy of its listing", 10, [&] {
    return ListingAgainst(long_text, 3, "memcpy of its listing", [&](std::size_t size) {
      std::string copy(size, '\0');
      std::memcpy(copy.data(), source.data(), size);
      benchmark::DoNotOptimize(copy);
    });
  });
}
