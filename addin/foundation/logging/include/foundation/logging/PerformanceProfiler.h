// Named step timers whose start and elapsed time go into the add-in's log.
// One profiler per thread; a name, once used, keeps its timer for the life of
// the thread's profiler.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <foundation/Stopwatch.h>

class PerformanceProfiler {
 public:
  enum TimerState : std::int32_t { kIdle = 0, kRunning = 1 };

  struct Timer {
    std::int32_t state = kIdle;
    float elapsed = 0.0f;  // seconds
    CStopwatch stopwatch;
  };

  // Restarts the timer of the name and logs "Profiler Start - Name: [name]".
  void Start(std::string name);
  // Stops a running timer and logs its elapsed time; nothing for an idle one.
  void Stop(std::string name);

  // The timer of the name, or null when the name was never used.
  const Timer* FindTimer(const std::string& name) const;

 private:
  std::map<std::string, Timer> timers_;
};

// The calling thread's profiler, made on first use and never destroyed.
PerformanceProfiler& GetPerformanceProfiler();
