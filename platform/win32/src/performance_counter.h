// The performance counter: 10 MHz, following the monotonic clock until a test
// sets it; from then on it stands still until set or advanced again.
#pragma once

#include <cstdint>

namespace winsim::detail {

std::int64_t PerformanceCounterNow();
void SetPerformanceCounter(std::int64_t counts);
void AdvancePerformanceCounter(std::int64_t counts);
void UseRealPerformanceCounter();

}  // namespace winsim::detail
