// The peak memory a benchmark run adds: the resident-set high-water mark,
// reset before the run (Linux /proc). Build the benchmarks optimised
// without sanitizers for meaningful figures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

namespace bench {

inline long long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  return 0;
}

// Resets the high-water mark to the present resident set and answers it.
inline long long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKiB("VmRSS:");
}

inline void ReportPeak(benchmark::State& state, long long baselineKiB) {
  state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM:") - baselineKiB) / 1024.0;
}

}  // namespace bench
