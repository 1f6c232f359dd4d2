// Tick counts and calendar time.
#include <ctime>

#include "file_time.h"
#include "tick_count.h"
#include "win32/kernel.h"

namespace {

// tm counts years from 1900 and months from 0, while SYSTEMTIME holds the calendar numbers:
// tm_year 124 and tm_mon 0 become 2024 and 1. Weekdays start with Sunday as 0 in both.
SYSTEMTIME ToSystemTime(const std::tm& parts, long nanoseconds) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(parts.tm_year + 1900);
  time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time.wDay = static_cast<WORD>(parts.tm_mday);
  time.wHour = static_cast<WORD>(parts.tm_hour);
  time.wMinute = static_cast<WORD>(parts.tm_min);
  time.wSecond = static_cast<WORD>(parts.tm_sec);
  // The division truncates, so 999,999,999 ns gives 999 and never an invalid 1000.
  time.wMilliseconds = static_cast<WORD>(nanoseconds / 1'000'000);
  return time;
}

timespec RealNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace

extern "C" ULONGLONG GetTickCount64() { return winsim::detail::TickCountNow(); }

// Keeps the low 32 bits, so the count starts again at 0 after 2^32 ms, about 49.7 days.
extern "C" DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

extern "C" void GetLocalTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  const timespec now = RealNow();
  std::tm parts{};
  // The _r form writes to the local parts instead of a static buffer that threads would share.
  localtime_r(&now.tv_sec, &parts);
  *time = ToSystemTime(parts, now.tv_nsec);
}

extern "C" void GetSystemTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  const timespec now = RealNow();
  std::tm parts{};
  gmtime_r(&now.tv_sec, &parts);
  *time = ToSystemTime(parts, now.tv_nsec);
}

extern "C" void GetSystemTimeAsFileTime(FILETIME* time) {
  if (time != nullptr) *time = winsim::detail::ToFileTime(RealNow());
}

// Neither pointer may be null. The values are compared rather than subtracted, because a 64-bit
// difference need not fit a LONG.
extern "C" LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const auto left = winsim::detail::FileTimeValue(*a);
  const auto right = winsim::detail::FileTimeValue(*b);
  return left < right ? -1 : (left > right ? 1 : 0);
}

extern "C" BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  // The top bit marks values from 0x8000000000000000 up, which the API refuses.
  if (fileTime == nullptr || systemTime == nullptr || (fileTime->dwHighDateTime & 0x80000000u) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const timespec time = winsim::detail::ToTimespec(*fileTime);
  std::tm parts{};
  if (gmtime_r(&time.tv_sec, &parts) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *systemTime = ToSystemTime(parts, time.tv_nsec);
  return TRUE;
}
