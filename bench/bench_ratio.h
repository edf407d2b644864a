// Prints how much slower one benchmark ran than another in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include "bench/goals.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace lcd::bench {

// Repetitions with their fastest run as a statistic: on a shared machine the
// fastest run is the one least disturbed, so ratios of minima are steadiest.
inline void Repeated(::benchmark::internal::Benchmark* b) {
  b->Repetitions(7)->ReportAggregatesOnly(true)->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

class RatioReporter : public ::benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min") continue;
      seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();  // both in ms
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints measured / baseline with its goal; false when either is missing.
  bool PrintRatio(const std::string& measured, const std::string& baseline, double goal) const {
    const auto m = seconds_.find(measured), b = seconds_.find(baseline);
    if (m == seconds_.end() || b == seconds_.end() || b->second <= 0) return false;
    Report(measured + " / " + baseline, m->second / b->second, goal);
    return true;
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace lcd::bench
