// A high-resolution stopwatch over the performance counter.
#pragma once

#include <cstdint>

class CStopwatch {
 public:
  CStopwatch();
  void Start();
  void Stop();
  // (stop - start) / frequency; meaningful after Start and Stop.
  double GetElapsedSeconds() const;

 private:
  std::int64_t start_ = 0;
  std::int64_t stop_ = 0;
  std::int64_t frequency_ = 0;
};
