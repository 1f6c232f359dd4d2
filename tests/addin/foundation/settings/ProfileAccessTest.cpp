/*
 * Checks how flags, integers and texts are read from and written to an INI file through
 * CProfileAccess. Each fixture test writes its own file with one key per kind of value, then reads
 * it back with defaults chosen to show whether the value or the default was used. The same file is
 * known under two paths: the helpers use the host path, the reader the simulated machine's path.
 * An empty path stands for having no settings file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "SettingsTestSupport.h"
#include "foundation/settings/ProfileAccess.h"

namespace {

using namespace settings_test;

class ProfileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is named after the running test, so no test sees what another one wrote.
    file_ = winsim::testing::Sandbox() / "profile" / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    fs::remove(file_);
    WriteText(file_,
              "[SealConfig]\r\n"
              "Upper=FALSE\r\n"
              "Lower=false\r\n"
              "Zero=0\r\n"
              "One=1\r\n"
              "Empty=\r\n"
              "Word=no\r\n"
              "Digits=12abc\r\n"
              "Letters=abc\r\n"
              "Negative=-7\r\n"
              "Plus=+5\r\n"
              "Huge=99999999999\r\n"
              "HugeNegative=-99999999999\r\n");
    path_ = winsim::FromHostPath(file_);
  }

  fs::path file_;
  std::u16string path_;
  CProfileAccess ini_;
};

TEST_F(ProfileAccessTest, FlagsAreTrueUnlessZeroOrFalse) {
  struct Case {
    const char16_t* key;
    bool defaultValue;
    bool expected;
  };
  // Where the key exists, the default is the opposite of the expected result, so the default
  // cannot make the row pass. An empty value counts as present and reads as true.
  const Case cases[] = {
      {u"Upper", true, false},   {u"Lower", true, false},   {u"Zero", true, false},
      {u"One", false, true},     {u"Empty", false, true},   {u"Word", false, true},
      {u"Missing", true, true},  {u"Missing", false, false}, {u"upper", true, false},  // keys ignore case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini_.ReadProfileBool(path_, u"SealConfig", c.key, c.defaultValue), c.expected)
        << winsim::Utf16ToUtf8(c.key) << " default " << c.defaultValue;
  }
}

TEST_F(ProfileAccessTest, IntegersTakeTheLeadingDigits) {
  struct Case {
    const char16_t* key;
    std::int32_t defaultValue;
    std::int32_t expected;
  };
  // Only a missing key gives the default: "abc" and an empty value read as 0, not 9. 99999999999
  // is beyond 32 bits and stops at INT_MAX instead of wrapping round.
  const Case cases[] = {
      {u"Digits", 0, 12},       {u"Letters", 9, 0},          {u"Empty", 9, 0},
      {u"Negative", 0, -7},     {u"Plus", 0, 5},             {u"Missing", -3, -3},
      {u"Huge", 0, INT_MAX},    {u"HugeNegative", 0, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini_.ReadProfileInt(path_, u"SealConfig", c.key, c.defaultValue), c.expected)
        << winsim::Utf16ToUtf8(c.key);
  }
}

TEST_F(ProfileAccessTest, LongTextsAreCutTo259Characters) {
  const std::string longValue(300, 'x');
  // This replaces the whole file from SetUp. 300 characters lose their last 41, while exactly 259
  // are kept whole.
  WriteText(file_, "[EPS]\r\nDataServerIp=" + longValue + "\r\nSignServerIp=" + std::string(259, 'y') + "\r\n");
  EXPECT_EQ(ini_.ReadProfileString(path_, u"EPS", u"DataServerIp", u""), std::u16string(259, u'x'));
  EXPECT_EQ(ini_.ReadProfileString(path_, u"EPS", u"SignServerIp", u""), std::u16string(259, u'y'));
  EXPECT_EQ(ini_.ReadProfileString(path_, u"EPS", u"Missing", u"fallback"), u"fallback");
}

TEST_F(ProfileAccessTest, WritesRoundTripAndNeedAFile) {
  // The section does not exist yet, so the first write has to create it.
  EXPECT_TRUE(ini_.WriteProfileInt(path_, u"New", u"Number", -42));
  EXPECT_TRUE(ini_.WriteProfileString(path_, u"New", u"Text", u"服务器 10.0.0.1"));
  EXPECT_EQ(ini_.ReadProfileInt(path_, u"New", u"Number", 0), -42);
  EXPECT_EQ(ini_.ReadProfileString(path_, u"New", u"Text", u""), u"服务器 10.0.0.1");
  // Reading the raw file shows that the number reached the disk and not just the reader.
  EXPECT_NE(ReadText(file_).find("Number=-42"), std::string::npos);

  // Without a settings file there is nothing to write to and every read is
  // its default.
  EXPECT_FALSE(ini_.WriteProfileInt(u"", u"New", u"Number", 1));
  EXPECT_EQ(ini_.ReadProfileInt(u"", u"New", u"Number", 7), 7);
  EXPECT_TRUE(ini_.ReadProfileBool(u"", u"New", u"Flag", true));
}

TEST(ProfileAccess, OneObjectPerThread) {
  // Two calls on one thread have to give the same address.
  CProfileAccess* first = &GetThreadProfileAccess();
  EXPECT_EQ(first, &GetThreadProfileAccess());
}

}  // namespace
