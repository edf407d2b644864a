// MakeArray256Table on 1 MiB of mixed Cyrillic and Latin text, against a
// plain memcpy of as many bytes as the listing has.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_ratio.h"
#include "codes/listing.h"

namespace {

const std::string& MixedText() {
  static const std::string text = [] {
    const std::string piece = "Бегущая строка: Temperature 25 C, Влажность 40%; ";
    std::string t;
    while (t.size() + piece.size() <= (1u << 20)) t += piece;
    return t;
  }();
  return text;
}

void BM_MakeArray256Table(benchmark::State& state) {
  const std::string& text = MixedText();
  std::size_t bytes = 0;
  for (auto _ : state) {
    lcd::TableListing listing = lcd::MakeArray256Table(text);
    bytes = listing.lines.Text().size();
    benchmark::DoNotOptimize(listing);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MakeArray256Table)->Unit(benchmark::kMillisecond)->Apply(lcd::bench::Repeated);

void BM_MemcpyOfListingSize(benchmark::State& state) {
  const std::size_t size = lcd::MakeArray256Table(MixedText()).lines.Text().size();
  const std::string source(size, 'x');
  for (auto _ : state) {
    std::string copy(size, '\0');  // a fresh buffer each time, as the listing has
    std::memcpy(copy.data(), source.data(), size);
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_MemcpyOfListingSize)->Unit(benchmark::kMillisecond)->Apply(lcd::bench::Repeated);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  lcd::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_MakeArray256Table", "BM_MemcpyOfListingSize", 10.0);
  benchmark::Shutdown();
}
