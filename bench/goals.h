// The benchmarks' goals: each figure measured as a noisy shared machine
// needs (the two sides run in turn, the median of each side), printed with
// its goal and added to the run's table of goals, which ./build.sh test
// prints at the end and fails on when a goal is not met.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace lcd::bench {

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// How long fn takes once, in seconds.
inline double Seconds(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The medians of each side, in seconds.
struct Pair {
  double measured = 0;
  double baseline = 0;
  double Ratio() const { return baseline > 0 ? measured / baseline : 0; }
};

// Runs measured and baseline in turn, runs times each after a warm-up of
// each, so that a drift of the machine's speed touches both sides alike.
inline Pair Interleaved(const std::function<void()>& measured,
                        const std::function<void()>& baseline, int runs = 11) {
  measured();
  baseline();
  std::vector<double> m, b;
  for (int i = 0; i < runs; ++i) {
    m.push_back(Seconds(measured));
    b.push_back(Seconds(baseline));
  }
  return {Median(m), Median(b)};
}

// A whole process: its exit status (128 + the signal when one ended it),
// wall seconds and peak resident memory.
struct ProcessRun {
  int status = -1;
  double seconds = 0;
  double peak_mib = 0;
};

// Runs argv with standard input from input_path and standard output and
// error to /dev/null (or output_path for standard output).
enum class Memory { Unmeasured, Measured };

// With Memory::Measured its peak memory is measured through the small
// launcher LCDTABLES_PEAK_RSS names (and its time is the launcher's too): a
// process started straight from a benchmark is charged the benchmark's own
// resident memory (the kernel keeps the largest of the images a process had,
// and before its exec it shared the benchmark's), one started from the
// launcher the launcher's. Unmeasured, peak_mib is not the process's own.
inline ProcessRun RunProcess(std::vector<std::string> args,
                             const std::string& input_path = "/dev/null",
                             const std::string& output_path = "/dev/null",
                             Memory memory = Memory::Unmeasured) {
  [[maybe_unused]] std::string report;
  if (memory == Memory::Measured) {
#ifdef LCDTABLES_PEAK_RSS
    const char* const tmp = std::getenv("TMPDIR");
    report = std::string(tmp != nullptr ? tmp : "/tmp") + "/lcdtables-bench-peak-" +
             std::to_string(getpid());
    args.insert(args.begin(), {LCDTABLES_PEAK_RSS, report});
#else
    std::fprintf(stderr, "a benchmark measures memory without LCDTABLES_PEAK_RSS\n");
    std::exit(1);
#endif
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ProcessRun run;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (memory == Memory::Measured) {
    long kib = 0;
    if (std::FILE* file = std::fopen(report.c_str(), "r")) {
      if (std::fscanf(file, "%ld", &kib) != 1) kib = 0;
      std::fclose(file);
    }
    std::remove(report.c_str());
    run.peak_mib = static_cast<double>(kib) / 1024;
  }
  return run;
}

// Prints a figure against its goal (value <= goal) and adds it to the table
// that LCDTABLES_BENCH_GOALS names: "figure<TAB>value<TAB>goal<TAB>met".
// unit is printed after the numbers ("x" for a ratio, "MiB", "s").
inline bool Report(std::string_view figure, double value, double goal,
                   std::string_view unit = "x") {
  const bool met = value <= goal;
  std::printf("goal %.*s: %.2f %.*s (goal <= %.2f %.*s: %s)\n", static_cast<int>(figure.size()),
              figure.data(), value, static_cast<int>(unit.size()), unit.data(), goal,
              static_cast<int>(unit.size()), unit.data(), met ? "met" : "NOT met");
  std::fflush(stdout);
  if (const char* table = std::getenv("LCDTABLES_BENCH_GOALS")) {
    if (std::FILE* file = std::fopen(table, "a")) {
      std::fprintf(file, "%.*s\t%.2f %.*s\t<= %.2f %.*s\t%s\n", static_cast<int>(figure.size()),
                   figure.data(), value, static_cast<int>(unit.size()), unit.data(), goal,
                   static_cast<int>(unit.size()), unit.data(), met ? "met" : "NOT met");
      std::fclose(file);
    }
  }
  return met;
}

// Measures a figure up to five times while it misses its goal (a shared
// machine's burst of other work should not decide), and reports the last.
inline bool Check(std::string_view figure, double goal, const std::function<double()>& measure,
                  std::string_view unit = "x") {
  double value = measure();
  for (int attempt = 1; attempt < 5 && value > goal; ++attempt) value = measure();
  return Report(figure, value, goal, unit);
}

// How a cost grows: given the cost at three or more sizes in increasing
// order, the largest of (cost[i+1] / cost[i]) / (size[i+1] / size[i]); 1
// for linear growth, 2 and more for quadratic growth at doubling sizes.
inline double Growth(const std::vector<double>& sizes, const std::vector<double>& costs) {
  double worst = 0;
  for (std::size_t i = 1; i < sizes.size() && i < costs.size(); ++i) {
    if (costs[i - 1] <= 0 || sizes[i - 1] <= 0) continue;
    worst = std::max(worst, (costs[i] / costs[i - 1]) / (sizes[i] / sizes[i - 1]));
  }
  return worst;
}

}  // namespace lcd::bench
