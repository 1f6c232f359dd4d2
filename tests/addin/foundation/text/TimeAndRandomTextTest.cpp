/*
 * Checks the process-wide string utility from outside: a timestamp formatted under two time zones,
 * random-number text compared with a replayed generator sequence, and one instance shared between
 * threads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "foundation/text/StringUtility.h"

namespace {

TEST(TimeAndRandomText, FormatTimeCompactGivesLocalTimeWithTwoDigitFields) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(GetStringUtility().FormatTimeCompact(1704423845), "20240105030405");  // 5 January 2024, 03:04:05
  // POSIX reverses the sign, so CST-8 lies eight hours ahead of UTC: 03:04:05 becomes 11:04:05,
  // and time 0 becomes 08:00:00.
  setenv("TZ", "CST-8", 1);  // China Standard Time, written out so no time-zone data is needed
  tzset();
  EXPECT_EQ(GetStringUtility().FormatTimeCompact(1704423845), "20240105110405");
  EXPECT_EQ(GetStringUtility().FormatTimeCompact(0), "19700101080000");
}

TEST(TimeAndRandomText, RandomNumberTextIsTheGeneratorsNextNumber) {
  std::srand(1234);
  const int first = std::rand();
  const int second = std::rand();
  // Seeding again with 1234 replays the sequence, so each call must draw exactly one number for
  // its text to match first, then second.
  std::srand(1234);
  EXPECT_EQ(GetStringUtility().RandomNumberText(), std::u16string(u"") + [&] {
    const std::string digits = std::to_string(first);
    return std::u16string(digits.begin(), digits.end());
  }());
  const std::string digits = std::to_string(second);
  EXPECT_EQ(GetStringUtility().RandomNumberText(), std::u16string(digits.begin(), digits.end()));
}

TEST(TimeAndRandomText, OneUtilityForTheWholeProcess) {
  CStringUtility* fromOtherThread = nullptr;
  std::thread([&] { fromOtherThread = &GetStringUtility(); }).join();
  EXPECT_EQ(fromOtherThread, &GetStringUtility());
}

}  // namespace
