/*
 * Checks how the answers of two dialogs are taken into the settings record.
 * ApplySettingsDialogOptions takes the general settings and writes them to the user's copy at
 * once, while ApplyPagingSealOptions changes the cross-page choice in memory until SaveSealConfig
 * is called. Both return whether the answers were taken. The values start from a known state set
 * up by the fixture, so an option the dialog did not give can be seen to keep its old value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "SettingsTestSupport.h"
#include "common/records/DialogOptionValues.h"
#include "foundation/settings/SealConfig.h"

namespace {

using namespace settings_test;

// The marker for an option the dialog did not give is -10. It has to stay out of the record and
// out of the file.
constexpr std::int32_t kNotGiven = DialogOptionValues::kNotGiven;

// A record with a user's copy in place and a known cross-page setting.
class SealConfigOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(UserFolder());
    WriteText(InstallCopy(), "[SealConfig]\r\nAtomizePower=5\r\n");
    config_.EnsureSealConfigFileFrom(InstalledModulePath());
    ASSERT_FALSE(config_.GetFilePath().empty());
    config_.LoadSealConfig();
    // Set after loading, because LoadSealConfig would replace them. They are in memory only, and
    // the file does not hold them until something saves it.
    config_.SetIsSplitHalf(0);
    config_.SetIsSingleSide(1);
    config_.SetIsOnePageChildFirst(1);
    config_.SetFirstValue(40);
  }

  CSealConfig config_;
};

TEST_F(SealConfigOptionsTest, SettingsDialogTakesItsValuesAndSaves) {
  DialogOptionValues options;
  options.AtomizePower = 60;
  // 7 is taken as 1: the dialog's answer is reduced to on or off.
  options.InFrontOfText = 7;
  options.IsAcceptRevisions = 1;
  EXPECT_TRUE(config_.ApplySettingsDialogOptions(options));
  EXPECT_EQ(config_.GetAtomizePower(), 60);
  EXPECT_EQ(config_.GetInFrontOfText(), 1);
  EXPECT_TRUE(config_.GetIsAcceptRevisions());
  // No SaveSealConfig call is needed here, as taking the dialog's values saves them too.
  const std::string saved = ReadText(UserCopy());
  EXPECT_NE(saved.find("AtomizePower=60"), std::string::npos) << saved;
  EXPECT_NE(saved.find("InFrontOfText=1"), std::string::npos) << saved;
}

TEST_F(SealConfigOptionsTest, CancelledSettingsDialogChangesNothing) {
  const std::string before = ReadText(UserCopy());
  // The fading strength also carries the cancel: -10 and anything below it means the dialog was
  // cancelled, down to the smallest 32-bit number. The other two options are filled in to show
  // that they are then ignored.
  for (std::int32_t cancelled : {kNotGiven, -11, std::numeric_limits<std::int32_t>::min()}) {
    DialogOptionValues options;
    options.AtomizePower = cancelled;
    options.InFrontOfText = 1;
    options.IsAcceptRevisions = 1;
    EXPECT_FALSE(config_.ApplySettingsDialogOptions(options));
  }
  EXPECT_EQ(config_.GetAtomizePower(), 5);
  EXPECT_EQ(config_.GetInFrontOfText(), 0);
  EXPECT_FALSE(config_.GetIsAcceptRevisions());
  // The file has to be unchanged to the byte, so a cancel does not even save the old values again.
  EXPECT_EQ(ReadText(UserCopy()), before);

}

// -9 to -1 are answers, not a cancel: the dialog's other values are taken,
// but a fading strength no seal record may hold is not. It is taken as the
// default, saved so, and logged.
TEST_F(SealConfigOptionsTest, SettingsDialogAtomizePowerBelowZeroIsTakenAsTheDefault) {
  // -9 and -1 are the two ends of the range.
  for (const std::int32_t answered : {-9, -5, -1}) {
    // A fresh log for each answer, so that a line from an earlier round cannot match.
    const fs::path log = OpenTestLog();
    DialogOptionValues options;
    options.AtomizePower = answered;
    options.InFrontOfText = 1;
    options.IsAcceptRevisions = 1;
    EXPECT_TRUE(config_.ApplySettingsDialogOptions(options)) << answered;
    EXPECT_EQ(config_.GetAtomizePower(), 0) << answered;
    EXPECT_EQ(config_.GetInFrontOfText(), 1) << answered;
    EXPECT_TRUE(config_.GetIsAcceptRevisions()) << answered;
    const std::string saved = ReadText(UserCopy());
    EXPECT_NE(saved.find("AtomizePower=0"), std::string::npos) << saved;
    // The search above would not notice a negative number stored elsewhere in the file; this one
    // finds any.
    EXPECT_EQ(saved.find("AtomizePower=-"), std::string::npos) << saved;
    const std::string logged = LoggedText(log);
    EXPECT_NE(logged.find("AtomizePower " + std::to_string(answered) + " from the settings dialog"), std::string::npos)
        << logged;
    // Back to a value other than 0, so that the next round's 0 has to come from its own answer.
    config_.SetAtomizePower(5);
  }
}

TEST_F(SealConfigOptionsTest, CrossPageChoice) {
  // The order here is not that of make: single side comes before first child, and the percentage
  // is last.
  struct Expected {
    bool taken;
    bool splitHalf;
    bool singleSide;
    bool firstChild;
    std::int32_t firstValue;
  };
  struct Case {
    const char* what;
    DialogOptionValues options;
    Expected expected;
  };
  auto make = [](std::int32_t splitHalf, std::int32_t confirm, std::int32_t firstChild, double firstValue,
                 std::int32_t singleSide) {
    DialogOptionValues options;
    options.IsSplitHalf = splitHalf;
    options.PagingConfirm = confirm;
    options.IsOnePageChildFirst = firstChild;
    options.FirstValue = firstValue;
    options.IsSingleSide = singleSide;
    return options;
  };
  // A confirmation other than 0 lets the choice through, and so does split half given as 1 with a
  // confirmation of 0. After that each option is taken only if given. The percentage follows the
  // first-child option: given as 0 with 25.9, it stores 25, but with first child not given the 0.0
  // is ignored and 40 stays. Infinity and NaN have no integer value, so they leave 40 as well
  // while the other options are still taken.
  const Case cases[] = {
      // Current setting: split half off, single side on, first child on at 40 %.
      {"every option given", make(1, 1, 0, 25.9, 0), {true, true, false, false, 25}},
      {"negative percentage truncates toward zero", make(0, 1, 1, -3.7, 1), {true, false, true, true, -3}},
      {"only the confirmation: nothing given changes", make(kNotGiven, 1, kNotGiven, 0.0, kNotGiven),
       {true, false, true, true, 40}},
      {"untouched record: the -10 confirmation passes the gate, nothing changes",
       make(kNotGiven, kNotGiven, kNotGiven, 0.0, kNotGiven), {true, false, true, true, 40}},
      {"split half given alone", make(1, 0, kNotGiven, 0.0, kNotGiven), {true, true, true, true, 40}},
      {"no confirmation and no split choice: not taken", make(kNotGiven, 0, 0, 10.0, 0),
       {false, false, true, true, 40}},
      {"first child given with a percentage out of range keeps the percentage",
       make(0, 1, 1, std::numeric_limits<double>::infinity(), 1), {true, false, true, true, 40}},
      {"first child given with NaN keeps the percentage", make(0, 1, 1, std::nan(""), 1),
       {true, false, true, true, 40}},
  };
  for (const Case& c : cases) {
    // Called again by hand so that each row starts from the same four settings and not from the
    // result of the row before.
    SetUp();
    const std::string fileBefore = ReadText(UserCopy());
    EXPECT_EQ(config_.ApplyPagingSealOptions(c.options), c.expected.taken) << c.what;
    EXPECT_EQ(config_.GetIsSplitHalf(), c.expected.splitHalf) << c.what;
    EXPECT_EQ(config_.GetIsSingleSide(), c.expected.singleSide) << c.what;
    EXPECT_EQ(config_.GetIsOnePageChildFirst(), c.expected.firstChild) << c.what;
    EXPECT_EQ(config_.GetFirstValue(), c.expected.firstValue) << c.what;
    EXPECT_EQ(ReadText(UserCopy()), fileBefore) << c.what << ": the choice is kept in memory only";
  }
}

TEST_F(SealConfigOptionsTest, NotGivenIsNeverStored) {
  // An untouched record passes the gate, as the table above shows, so this is the case in which
  // -10 could reach the file.
  config_.ApplyPagingSealOptions(DialogOptionValues{});
  config_.SaveSealConfig();
  const std::string saved = ReadText(UserCopy());
  EXPECT_EQ(saved.find("-10"), std::string::npos) << saved;
  // The values set by the fixture are saved, although the loaded file had neither key.
  EXPECT_NE(saved.find("IsOnePageChildFirst=1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("FirstValue=40"), std::string::npos) << saved;
}

TEST_F(SealConfigOptionsTest, OnePageChildFirstIsStoredAsGiven) {
  DialogOptionValues options;
  options.PagingConfirm = 1;
  // The getter only tells on from off, but the file keeps the 3. This differs from InFrontOfText,
  // where 7 becomes 1.
  options.IsOnePageChildFirst = 3;
  options.FirstValue = 12.0;
  EXPECT_TRUE(config_.ApplyPagingSealOptions(options));
  EXPECT_TRUE(config_.GetIsOnePageChildFirst());
  EXPECT_EQ(config_.GetFirstValue(), 12);
  // The cross-page choice is not saved by taking it, so the file is written here explicitly.
  config_.SaveSealConfig();
  EXPECT_NE(ReadText(UserCopy()).find("IsOnePageChildFirst=3"), std::string::npos);
}

}  // namespace
