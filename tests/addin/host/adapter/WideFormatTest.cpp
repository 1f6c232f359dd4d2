// The printf subset of the stored texts, independent of the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "host/adapter/WideFormat.h"

namespace {

using host_adapter::FormatWide;
using host_adapter::TruncateToInt32;

TEST(WideFormat, FixedHasSixDecimalsAndAPointWhateverTheLocale) {
  // A locale with a decimal comma, when the machine has one, must not leak in.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  const bool commaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ(u"10.000000,100.500000,-0.125000,0.000000",
            FormatWide(u"%f,%f,%f,%f", {10.0, 100.5, -0.125, 0.0}));
  EXPECT_EQ(u"0.333333,2.000000,1234567.875000", FormatWide(u"%f,%f,%f", {1.0 / 3, 1.9999999, double{1234567.89f}}));
  std::setlocale(LC_ALL, saved.c_str());
  if (!commaLocale) GTEST_LOG_(INFO) << "no de_DE locale here: only the C locale was tried";
}

TEST(WideFormat, IntegersTextsAndPercent) {
  EXPECT_EQ(u"-1,0,2147483647,-2147483648,Sheet1,%",
            FormatWide(u"%d,%d,%ld,%ld,%s,%%", {-1, 0, 2147483647, std::int32_t{INT32_MIN}, std::u16string_view(u"Sheet1")}));
  EXPECT_EQ(u"中文文本", FormatWide(u"%s文本", {std::u16string_view(u"中文")}));
}

TEST(WideFormat, AWideCStringEndsAtItsFirstNul) {
  const std::u16string withNul(u"ab\0cd", 5);
  EXPECT_EQ(u"[ab]", FormatWide(u"[%s]", {std::u16string_view(withNul)}));
}

TEST(WideFormat, APatternOutsideTheSubsetIsACallersFault) {
  EXPECT_THROW(FormatWide(u"%x", {1}), std::logic_error);
  EXPECT_THROW(FormatWide(u"%d", {1.0}), std::logic_error);
  EXPECT_THROW(FormatWide(u"%d,%d", {1}), std::logic_error);
  EXPECT_THROW(FormatWide(u"%d", {1, 2}), std::logic_error);
  EXPECT_THROW(FormatWide(u"%", {}), std::logic_error);
}

TEST(WideFormat, TruncationIsThe32BitX86Result) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {2.9, 2},
      {-2.5, -2},
      {-0.9, 0},
      {2147483647.9, 2147483647},
      {-2147483648.9, INT32_MIN},
      {2147483648.0, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {1e300, INT32_MIN},
      {-std::numeric_limits<double>::infinity(), INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, TruncateToInt32(c.value)) << c.value;
}

}  // namespace
