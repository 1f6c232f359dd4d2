/*
 * Converts between host timespecs and FILETIMEs by shifting the epoch and scaling seconds to
 * 100-ns ticks, clamping results before 1601 to zero.
 */
#include "file_time.h"

namespace winsim::detail {

FILETIME ToFileTime(const timespec& time) {
  const std::int64_t value = kUnixEpochAsFileTime + static_cast<std::int64_t>(time.tv_sec) * 10'000'000 +
                             time.tv_nsec / 100;
  const auto bits = static_cast<std::uint64_t>(value < 0 ? 0 : value);
  return FILETIME{static_cast<DWORD>(bits & 0xFFFFFFFFu), static_cast<DWORD>(bits >> 32)};
}

timespec ToTimespec(const FILETIME& time) {
  const auto since = static_cast<std::int64_t>(FileTimeValue(time)) - kUnixEpochAsFileTime;
  std::int64_t seconds = since / 10'000'000;
  std::int64_t rest = since % 10'000'000;
  // Division rounds toward zero, but tv_nsec must not be negative: a since of -1 becomes second -1
  // with rest 9999999.
  if (rest < 0) {
    rest += 10'000'000;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

}  // namespace winsim::detail
