// lcdtables-cli array on 16 MiB of standard input in every format, against
// iconv converting the same file to Windows-1251: time, and the tool's peak
// memory against the input's size, each format on its own line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"

extern char** environ;

namespace {

constexpr std::size_t kInputBytes = std::size_t{16} << 20;

const std::filesystem::path& InputFile() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("lcdtables-cli-bench-" + std::to_string(getpid()));
    const std::string piece = "Бегущая строка: Temperature 25 C, Влажность 40%; ";
    std::string text;
    while (text.size() + piece.size() <= kInputBytes) text += piece;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }();
  return path;
}

struct Outcome {
  int status = -1;
  long peak_kib = 0;
};

// Runs argv with the input file on standard input and standard output to
// /dev/null.
Outcome Spawn(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, InputFile().c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  Outcome outcome;
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    outcome.peak_kib = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  return outcome;
}

std::map<std::string, long> g_peak_kib;  // by format

void CliArray(benchmark::State& state, const std::string& format) {
  for (auto _ : state) {
    const Outcome outcome = Spawn({LCDTABLES_CLI, "array", "--format", format});
    if (outcome.status != 1) state.SkipWithError("lcdtables-cli array failed");  // too long: 1
    g_peak_kib[format] = std::max(g_peak_kib[format], outcome.peak_kib);
  }
}

void BM_Iconv16MiB(benchmark::State& state) {
  for (auto _ : state) {
    if (Spawn({"iconv", "-f", "utf-8", "-t", "cp1251"}).status != 0) {
      state.SkipWithError("iconv failed");
    }
  }
}
BENCHMARK(BM_Iconv16MiB)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(lcd::bench::Repeated);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::vector<std::string> formats = {"db", "nasm", "avr", "gas", "pic", "c", "arduino"};
  for (const std::string& format : formats) {
    benchmark::RegisterBenchmark(("BM_CliArray16MiB_" + format).c_str(), CliArray, format)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Apply(lcd::bench::Repeated);
  }
  lcd::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double input_mib = static_cast<double>(kInputBytes) / (1 << 20);
  const double goal_mib = 2 * input_mib + 32;
  for (const std::string& format : formats) {
    reporter.PrintRatio("BM_CliArray16MiB_" + format, "BM_Iconv16MiB", 2.5);
    const double peak_mib = static_cast<double>(g_peak_kib[format]) / 1024;
    std::printf(
        "peak memory of lcdtables-cli array --format %s on %.0f MiB: %.1f MiB = %.2f x the "
        "input (goal <= 2 x input + 32 MiB = %.0f MiB: %s)\n",
        format.c_str(), input_mib, peak_mib, peak_mib / input_mib, goal_mib,
        peak_mib <= goal_mib ? "met" : "NOT met");
  }
  std::filesystem::remove(InputFile());
  benchmark::Shutdown();
}
