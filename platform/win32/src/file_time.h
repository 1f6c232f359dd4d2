// FILETIME: 100-ns intervals since 1601-01-01 (UTC).
#pragma once

#include <ctime>

#include "win32/types.h"

namespace winsim::detail {

// Ticks from 1601-01-01 to 1970-01-01, the offset between the two epochs.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL;

FILETIME ToFileTime(const timespec& time);
timespec ToTimespec(const FILETIME& time);

// Widened before the shift, since shifting a 32-bit value by 32 is undefined.
inline std::uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace winsim::detail
