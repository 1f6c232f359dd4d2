/*
 * Times an interval by storing performance-counter ticks at Start and Stop and dividing their
 * difference by the frequency read at construction. A zero frequency gives 0 seconds.
 */
#include "foundation/Stopwatch.h"

#include <windows.h>

CStopwatch::CStopwatch() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart;
}

void CStopwatch::Start() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  start_ = now.QuadPart;
}

void CStopwatch::Stop() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  stop_ = now.QuadPart;
}

double CStopwatch::GetElapsedSeconds() const {
  if (frequency_ == 0) return 0.0;
  return static_cast<double>(stop_ - start_) / static_cast<double>(frequency_);
}
