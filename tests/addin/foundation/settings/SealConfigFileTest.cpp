/*
 * Checks how the user's copy of the settings file is created, refreshed or kept when the add-in
 * starts. EnsureSealConfigFileFrom takes the module's path, looks for the settings file beside it
 * and copies it to the user's folder if there is no copy yet or the installed one is newer. The
 * outcome shows in two places: the text of the user's copy and GetFilePath, which stays empty when
 * no file can be used. LoadSealConfig comes after that step, because it reads the file chosen
 * there.
 */
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "SettingsTestSupport.h"
#include "foundation/settings/SealConfig.h"

namespace {

using namespace settings_test;

// The two texts differ only in the number, so 10 or 77 tells which file was used.
const std::string kInstalled = "[SealConfig]\r\nAtomizePower=10\r\n";
const std::string kUsers = "[SealConfig]\r\nAtomizePower=77\r\n";

class SealConfigFileTest : public ::testing::Test {
 protected:
  // The files outlive each test. remove_all is needed because some tests leave a folder in place
  // of a file, or a file in place of a folder.
  void SetUp() override {
    fs::remove_all(UserFolder());
    fs::remove_all(InstallCopy());
  }

  // The install file and the user's copy, the install file secondsNewer
  // seconds younger than the user's copy.
  void Prepare(int secondsNewer) {
    WriteText(InstallCopy(), kInstalled);
    WriteText(UserCopy(), kUsers);
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The times are set after both files are written, since writing would change them again.
    SetWriteTime(UserCopy(), base, 0);
    SetWriteTime(InstallCopy(), base, secondsNewer);
  }

  // This has to match the name under which the new copy is staged, process id included, or the
  // tests that block it with a folder would block nothing.
  fs::path StagingName() const {
    return UserFolder() / ("seal_config.ini." + std::to_string(GetCurrentProcessId()) + ".tmp");
  }

  CSealConfig config_;
};

TEST_F(SealConfigFileTest, FirstStartCopiesTheInstallFile) {
  WriteText(InstallCopy(), kInstalled);
  config_.EnsureSealConfigFileFrom(InstalledModulePath());
  EXPECT_EQ(ReadText(UserCopy()), kInstalled);
  EXPECT_TRUE(config_.GetFilePath().ends_with(u"WL_ESeal\\seal_config.ini"));
  EXPECT_EQ(winsim::ToHostPath(config_.GetFilePath()), UserCopy());
  config_.LoadSealConfig();
  EXPECT_EQ(config_.GetAtomizePower(), 10);
  EXPECT_FALSE(fs::exists(StagingName()));
}

TEST_F(SealConfigFileTest, OnlyAStrictlyNewerInstallFileReplacesTheUsersCopy) {
  struct Case {
    int secondsNewer;
    const std::string& expected;
  };
  // With equal times the user's copy stays, so a start with an unchanged installation does not
  // undo the user's settings.
  const Case cases[] = {{+30, kInstalled}, {0, kUsers}, {-30, kUsers}};
  for (const Case& c : cases) {
    Prepare(c.secondsNewer);
    // A fresh record for each case, so that a path set by an earlier one cannot satisfy the last
    // check.
    CSealConfig config;
    config.EnsureSealConfigFileFrom(InstalledModulePath());
    EXPECT_EQ(ReadText(UserCopy()), c.expected) << "install file newer by " << c.secondsNewer << " s";
    EXPECT_FALSE(config.GetFilePath().empty());
  }
}

TEST_F(SealConfigFileTest, AFailedCopyKeepsTheUsersCopy) {
  Prepare(+30);
  // A folder where the new copy is staged makes the copy fail.
  fs::create_directories(StagingName());
  config_.EnsureSealConfigFileFrom(InstalledModulePath());
  EXPECT_EQ(ReadText(UserCopy()), kUsers);
  // A failed refresh is not fatal: the older copy stays in use and still loads its 77.
  ASSERT_FALSE(config_.GetFilePath().empty());
  config_.LoadSealConfig();
  EXPECT_EQ(config_.GetAtomizePower(), 77);
}

TEST_F(SealConfigFileTest, AnUnreadableInstallFileKeepsTheUsersCopy) {
  Prepare(+30);
  // An install "file" that is a folder exists and is newer, but cannot be copied.
  fs::remove(InstallCopy());
  fs::create_directories(InstallCopy());
  // The user's copy is an hour old, so this time makes the folder the newer one and the copy is
  // really tried.
  fs::last_write_time(InstallCopy(), fs::file_time_type::clock::now());
  config_.EnsureSealConfigFileFrom(InstalledModulePath());
  EXPECT_EQ(ReadText(UserCopy()), kUsers);
  EXPECT_FALSE(config_.GetFilePath().empty());
  // Frees the name for tests that write a file there.
  fs::remove(InstallCopy());
}

TEST_F(SealConfigFileTest, AFailedFirstCopyLeavesNoFile) {
  WriteText(InstallCopy(), kInstalled);
  fs::create_directories(StagingName());
  config_.EnsureSealConfigFileFrom(InstalledModulePath());
  EXPECT_FALSE(fs::exists(UserCopy()));
  // With no earlier copy to fall back on, there is no file to use.
  EXPECT_TRUE(config_.GetFilePath().empty());
}

TEST_F(SealConfigFileTest, AFileInPlaceOfTheWorkingFolder) {
  WriteText(InstallCopy(), kInstalled);
  // SetUp removed the folder, so a plain file can take its name and the folder cannot be created.
  WriteText(UserFolder(), "not a folder");
  config_.EnsureSealConfigFileFrom(InstalledModulePath());
  EXPECT_TRUE(config_.GetFilePath().empty());
  EXPECT_EQ(ReadText(UserFolder()), "not a folder");
}

TEST_F(SealConfigFileTest, WithoutAnInstallFileTheUsersCopyIsNotUsed) {
  WriteText(UserCopy(), kUsers);
  config_.EnsureSealConfigFileFrom(InstalledModulePath());
  EXPECT_TRUE(config_.GetFilePath().empty());
  EXPECT_EQ(ReadText(UserCopy()), kUsers);
}

TEST_F(SealConfigFileTest, ModulePathWithForwardSlashes) {
  const fs::path install = winsim::testing::Sandbox() / "build" / "bin";
  WriteText(install / "seal_config.ini", kInstalled);
  // Only the folder part of the path counts; no module file is written here.
  config_.EnsureSealConfigFileFrom(winsim::FromHostPath(install / "PAVO18.ocx"));
  EXPECT_EQ(ReadText(UserCopy()), kInstalled);
  EXPECT_FALSE(config_.GetFilePath().empty());
}

TEST_F(SealConfigFileTest, ModuleHandleOfTheProgram) {
  // The test program's own folder holds no settings file: nothing happens.
  WCHAR path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  // A settings file beside the test program would be found and make the expectation below wrong.
  if (fs::exists(fs::path(winsim::Utf16ToUtf8(path)).parent_path() / "seal_config.ini")) GTEST_SKIP();
  config_.EnsureSealConfigFile(nullptr);
  EXPECT_TRUE(config_.GetFilePath().empty());
}

}  // namespace
