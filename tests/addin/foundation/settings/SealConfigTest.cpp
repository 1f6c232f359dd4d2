/*
 * Checks what the settings record holds after loading and what it writes back. Most tests put a
 * text in the user's copy, let EnsureSealConfigFileFrom choose that file and call LoadSealConfig,
 * then compare the getters or the file after SaveSealConfig. Missing keys give defaults, unusable
 * values are corrected on loading, and without a file the record works on defaults alone and saves
 * nothing. The record is shared by the whole process, unlike the per-thread INI reader.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "SettingsTestSupport.h"
#include "foundation/settings/SealConfig.h"

namespace {

using namespace settings_test;

// A settings record loaded from a user's copy with the given text.
class SealConfigLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(UserFolder());
    fs::remove(InstallCopy());
  }

  void LoadUserCopy(const std::string& text) {
    // The install file has to exist, or no path is set. It holds no keys, so no value can come
    // from it.
    WriteText(InstallCopy(), "[SealConfig]\r\n");
    WriteText(UserCopy(), text);
    // The user's copy is newer than the install folder's: it is kept.
    SetWriteTime(InstallCopy(), fs::file_time_type::clock::now(), -60);
    config_.EnsureSealConfigFileFrom(InstalledModulePath());
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_FALSE(config_.GetFilePath().empty());
    // Tests with several cases load into the same record again, so each load has to replace every
    // value the case checks, missing keys included.
    config_.LoadSealConfig();
  }

  CSealConfig config_;
};

TEST_F(SealConfigLoadTest, IsSingleSideMissingFalseAndEmpty) {
  struct Case {
    const char* line;
    bool expected;
  };
  // Only 0 and FALSE turn the option off. A missing key gives the default, which is on, and an
  // empty value or any other word also counts as on.
  const Case cases[] = {{"", true}, {"IsSingleSide=FALSE\r\n", false}, {"IsSingleSide=\r\n", true},
                        {"IsSingleSide=0\r\n", false}, {"IsSingleSide=yes\r\n", true}};
  for (const Case& c : cases) {
    LoadUserCopy(std::string("[SealConfig]\r\n") + c.line);
    EXPECT_EQ(config_.GetIsSingleSide(), c.expected) << c.line;
  }
}

TEST_F(SealConfigLoadTest, ValuesAndDefaults) {
  LoadUserCopy(
      "[SealConfig]\r\n"
      "AtomizePower=35\r\n"
      "IsAcceptRevisions=1\r\n"
      "IsShowTimeMarker=false\r\n"
      "IsSplitHalf=1\r\n"
      "IsOnePageChildFirst=1\r\n"
      "FirstValue=40\r\n"
      "OnlineMode=1\r\n"
      "InFrontOfText=2\r\n"
      "[EPS]\r\n"
      "DataServerIp=10.1.2.3\r\n");
  EXPECT_EQ(config_.GetAtomizePower(), 35);
  EXPECT_TRUE(config_.GetIsAcceptRevisions());
  EXPECT_FALSE(config_.GetIsShowTimeMarker());
  EXPECT_TRUE(config_.GetIsSplitHalf());
  EXPECT_TRUE(config_.GetIsSingleSide());  // missing: default on
  EXPECT_TRUE(config_.GetIsOnePageChildFirst());
  EXPECT_EQ(config_.GetFirstValue(), 40);
  EXPECT_EQ(config_.GetOnlineMode(), 1);
  // A 2 from the file is kept as it is, although the settings dialog's answer is reduced to 0 or
  // 1.
  EXPECT_EQ(config_.GetInFrontOfText(), 2);
  EXPECT_EQ(config_.GetDataServerIp(), u"10.1.2.3");
  EXPECT_EQ(config_.GetSignServerIp(), u"");
  // The text gives no value for this one, and it is the same 0.1 as without a file.
  EXPECT_FLOAT_EQ(config_.GetEps(), 0.1f);
}

TEST_F(SealConfigLoadTest, TextWhereANumberBelongs) {
  // "strong" has no leading digits and reads as 0, "maybe" is neither 0 nor false and so is on,
  // and "30%" stops at the percent sign and gives 30.
  LoadUserCopy("[SealConfig]\r\nAtomizePower=strong\r\nIsAcceptRevisions=maybe\r\nFirstValue=30%\r\n");
  EXPECT_EQ(config_.GetAtomizePower(), 0);
  EXPECT_TRUE(config_.GetIsAcceptRevisions());
  EXPECT_EQ(config_.GetFirstValue(), 30);
}

// A fading strength below 0 would be copied into every new seal record, whose
// reader takes it for damage: it reads as the default, and the log says so.
TEST_F(SealConfigLoadTest, AtomizePowerNoSealRecordMayHoldReadsAsTheDefault) {
  struct Case {
    const char* value;
    std::int32_t expected;
    bool logged;
  };
  // 0 is the lowest value allowed and is not logged, although it equals the default. There is no
  // upper limit below the largest 32-bit number.
  const Case cases[] = {{"-1", 0, true}, {"-9", 0, true}, {"-2147483648", 0, true},
                        {"0", 0, false}, {"30", 30, false}, {"2147483647", 2147483647, false}};
  for (const Case& c : cases) {
    // Opened before loading, because the line is written while the file is read.
    const fs::path log = OpenTestLog();
    LoadUserCopy(std::string("[SealConfig]\r\nAtomizePower=") + c.value + "\r\n");
    EXPECT_EQ(config_.GetAtomizePower(), c.expected) << c.value;
    const std::string logged = LoggedText(log);
    // Compares found with expected, so a line for an allowed value fails as well. The line names
    // the value from the file, not the 0 that replaced it.
    EXPECT_EQ(logged.find(std::string("AtomizePower ") + c.value + " from seal_config.ini") != std::string::npos,
              c.logged)
        << c.value << ": " << logged;
  }
}

TEST_F(SealConfigLoadTest, LockingAfterSealingIsAlwaysOnAndSavedSo) {
  // The 0 in the file is ignored on loading, and saving then overwrites it with 1.
  LoadUserCopy("[SealConfig]\r\nIsLockDocumentAfterSealing=0\r\n");
  EXPECT_TRUE(config_.GetIsLockDocumentAfterSealing());
  config_.SaveSealConfig();
  const std::string saved = ReadText(UserCopy());
  EXPECT_NE(saved.find("IsLockDocumentAfterSealing=1"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("IsLockDocumentAfterSealing=0"), std::string::npos) << saved;
}

TEST_F(SealConfigLoadTest, EpsTextsAreCutTo259Characters) {
  LoadUserCopy("[EPS]\r\nSignServerIp=" + std::string(400, '9') + "\r\n");
  EXPECT_EQ(config_.GetSignServerIp(), std::u16string(259, u'9'));
}

TEST_F(SealConfigLoadTest, SavedInTheTableOrder) {
  LoadUserCopy("");  // an empty user's copy: every key is written fresh
  // These two differ from their defaults, so the saved text shows set values as well as untouched
  // ones.
  config_.SetAtomizePower(20);
  config_.SetInFrontOfText(1);
  config_.SaveSealConfig();

  const std::string saved = ReadText(UserCopy());
  const std::vector<std::string> order = {
      "[SealConfig]",          "AtomizePower=20",     "IsAcceptRevisions=0", "IsLockDocumentAfterSealing=1",
      "IsShowTimeMarker=1",    "IsSplitHalf=0",       "IsSingleSide=1",      "IsOnePageChildFirst=0",
      "FirstValue=0",          "OnlineMode=0",        "InFrontOfText=1",     "[EPS]",
      "DataServerIp=",         "SignServerIp="};
  std::size_t at = 0;
  for (const std::string& line : order) {
    // Searching from the end of the last match makes the order count: a key written too early is
    // not found and fails the test.
    const std::size_t found = saved.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << saved;
    at = found + line.size();
  }
}

TEST(SealConfig, WithoutAFileEverythingIsDefaultAndNothingIsSaved) {
  // Removed first, so that the file check at the end can only see what this test wrote.
  fs::remove_all(UserFolder());
  CSealConfig config;
  config.EnsureSealConfigFileFrom(u"C:\\Program Files\\Nowhere\\PAVO18.ocx");
  EXPECT_TRUE(config.GetFilePath().empty());
  // With an empty path every read falls back to its default, so loading is allowed without a file.
  config.LoadSealConfig();
  EXPECT_EQ(config.GetAtomizePower(), 0);
  EXPECT_FALSE(config.GetIsAcceptRevisions());
  EXPECT_TRUE(config.GetIsLockDocumentAfterSealing());
  EXPECT_TRUE(config.GetIsShowTimeMarker());
  EXPECT_FALSE(config.GetIsSplitHalf());
  EXPECT_TRUE(config.GetIsSingleSide());
  EXPECT_FALSE(config.GetIsOnePageChildFirst());
  EXPECT_EQ(config.GetFirstValue(), 0);
  EXPECT_EQ(config.GetInFrontOfText(), 0);
  EXPECT_FLOAT_EQ(config.GetEps(), 0.1f);

  config.SetAtomizePower(50);
  // Saving has no path to write to and must not create the user's copy by itself. The new value
  // lives in memory only.
  config.SaveSealConfig();
  EXPECT_FALSE(fs::exists(UserCopy()));
}

TEST(SealConfig, OneRecordPerProcess) {
  CSealConfig* mine = &GetSealSettings();
  CSealConfig* other = nullptr;
  // The join comes before the comparison, so the other thread has stored its pointer by then.
  std::thread([&] { other = &GetSealSettings(); }).join();
  EXPECT_EQ(mine, other);
}

}  // namespace
