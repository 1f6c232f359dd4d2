// Time stamps and random names, and the process-wide string utility.
#include <cstdio>
#include <cstdlib>

#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/text/StringUtility.h"

std::string CStringUtility::FormatTimeCompact(std::time_t time) const {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return {};
  // tm_year counts from 1900 and tm_mon from 0, and the precisions pad with zeros: 5 March 2024,
  // 09:07:03 gives "20240305090703".
  return FormatString("%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
}

std::u16string CStringUtility::RandomNumberText() const {
  const unsigned int number = static_cast<unsigned int>(std::rand()) % 0xFFFFFFFFu;
  // A 32-bit number has at most ten digits, so the text and its terminator fit and length is never
  // a cut one.
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%u", number);
  return std::u16string(digits, digits + length);  // ASCII digits widen unchanged
}

CStringUtility& GetStringUtility() { return GetProcessSingleton<CStringUtility>(); }
