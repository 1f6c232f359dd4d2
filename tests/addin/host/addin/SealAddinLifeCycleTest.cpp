// The add-in's life with its host: connection, start-up (by the host or by
// the add-in when loaded late), shutdown and disconnection, the debug
// privilege and the add-in log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <winsim/token_testing.h>

#include "AddinFixture.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/LogManager.h"
#include "foundation/timing/TimingProcessManager.h"
#include "host/events/MouseHook.h"
#include "host/timer/FrameTimer.h"
#include "seal/controller/SealOperationController.h"
#include "test_environment.h"

namespace {

using addin_testing::AddinTest;
using addin_testing::HostKind;
using addin_testing::Ptr;

class SealAddinLifeCycleTest : public AddinTest {};

TEST_F(SealAddinLifeCycleTest, AnUnknownHostFailsTheConnection) {
  winsim::testing::SetMainModulePath(u"C:\\Windows\\notepad.exe");
  host_ = winsim::office::testing::CreateHost(HostKind::Word, u"16.0", false);
  addin_ = Ptr<CSealAddin>::Adopt(new CSealAddin(nullptr));
  EXPECT_EQ(E_FAIL, Connect());
  // Still the plain updater: no frame tick of the controller.
  EXPECT_EQ(nullptr, dynamic_cast<CAppTimerUpdater_Kevrin*>(GetAppEnvironment().GetUpdater()));
}

TEST_F(SealAddinLifeCycleTest, StartupAtHostStartSetsUpTimerSinksAndDialogLibrary) {
  ConnectAndStart(HostKind::Word);
  EXPECT_EQ(S_OK, startupResult_);
  EXPECT_NE(nullptr, dynamic_cast<CAppTimerUpdater_Kevrin*>(GetAppEnvironment().GetUpdater()));
  EXPECT_NE(0u, Addin().GetTimerId());
  EXPECT_EQ(1u, CallCount("InitLog"));
  // The hook waits for the start-up task; with no document none is made.
  EXPECT_TRUE(GetThreadSealController().IsHookSuspended());
  EXPECT_FALSE(HasMouseHook());
  EXPECT_EQ(1u, GetThreadTimingManager().Events().Snapshot().size());
}

TEST_F(SealAddinLifeCycleTest, LoadedLateItStartsItselfOnce) {
  StartHost(HostKind::Excel);
  ASSERT_EQ(S_OK, Connect(ext_cm_AfterStartup));
  EXPECT_NE(0u, Addin().GetTimerId());
  EXPECT_EQ(1u, CallCount("InitLog"));
}

TEST_F(SealAddinLifeCycleTest, ShutdownStopsTheTimerAndUserRemovalShutsDownFirst) {
  ConnectAndStart(HostKind::Word);
  ASSERT_NE(0u, Addin().GetTimerId());
  EXPECT_EQ(S_OK, Addin().OnDisconnection(ext_dm_UserClosed, nullptr));
  EXPECT_EQ(0u, Addin().GetTimerId());
  EXPECT_FALSE(HasMouseHook());
}

// With a document open at start-up the hook exists; the shutdown takes it
// away again with the timer.
TEST_F(SealAddinLifeCycleTest, BeginShutdownRemovesTheInstalledMouseHook) {
  StartHost(HostKind::Word);
  NewDocument();
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, Addin().OnStartupComplete(nullptr));
  ASSERT_TRUE(HasMouseHook()) << "a document was open at start-up";
  EXPECT_EQ(S_OK, Addin().OnBeginShutdown(nullptr));
  EXPECT_FALSE(HasMouseHook());
  EXPECT_EQ(0u, Addin().GetTimerId());
}

TEST_F(SealAddinLifeCycleTest, AHostShutdownLeavesTheTimerToBeginShutdown) {
  ConnectAndStart(HostKind::Word);
  ASSERT_NE(0u, Addin().GetTimerId());
  EXPECT_EQ(S_OK, Addin().OnDisconnection(ext_dm_HostShutdown, nullptr));
  EXPECT_NE(0u, Addin().GetTimerId());
  EXPECT_EQ(S_OK, Addin().OnBeginShutdown(nullptr));
  EXPECT_EQ(0u, Addin().GetTimerId());
}

TEST_F(SealAddinLifeCycleTest, DebugPrivilegeAndItsFailingSteps) {
  EXPECT_TRUE(CSealAddin::EnableDebugPrivilege());
  EXPECT_EQ(std::vector<std::u16string>{u"SeDebugPrivilege"}, winsim::testing::EnabledPrivileges());
  for (const char* step : {"OpenProcessToken", "LookupPrivilegeValueW", "AdjustTokenPrivileges"}) {
    winsim::testing::ResetTokenPrivileges();
    winsim::testing::FailTokenStep(step, 5);
    EXPECT_FALSE(CSealAddin::EnableDebugPrivilege()) << step;
    EXPECT_TRUE(winsim::testing::EnabledPrivileges().empty()) << step;
  }
}

TEST_F(SealAddinLifeCycleTest, AFileInTheWayOfTheLogFolderKeepsTheLogClosed) {
  const auto temp = winsim::testing::Sandbox() / "tmp";
  std::filesystem::remove_all(temp / "WL_ESeal");
  std::filesystem::create_directories(temp);
  std::ofstream(temp / "WL_ESeal") << "not a folder";
  EXPECT_FALSE(CSealAddin::InitLog());
  std::filesystem::remove(temp / "WL_ESeal");
  EXPECT_TRUE(CSealAddin::InitLog());
  EXPECT_TRUE(std::filesystem::is_directory(temp / "WL_ESeal" / "Log"));
}

// A temporary path longer than MAX_PATH: no log at all, and nothing made
// anywhere else in its place.
TEST_F(SealAddinLifeCycleTest, ATemporaryPathThatDoesNotFitKeepsTheLogClosed) {
  const std::string formerTemp = std::getenv("TMPDIR");
  std::filesystem::path longTemp = winsim::testing::Sandbox() / "tmp";
  while (longTemp.string().size() < 323) longTemp /= "a-rather-long-folder-name";
  std::filesystem::create_directories(longTemp);
  const auto logsUnder = [](const std::filesystem::path& root) {
    std::vector<std::filesystem::path> logs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.path().filename().string().rfind("PAVO18_", 0) == 0) logs.push_back(entry.path());
    std::sort(logs.begin(), logs.end());
    return logs;
  };
  const auto before = logsUnder(winsim::testing::Sandbox());
  const spdlog::logger* formerLogger = GetThreadLogManager().GetLogger();

  setenv("TMPDIR", longTemp.c_str(), 1);
  const bool opened = CSealAddin::InitLog();
  setenv("TMPDIR", formerTemp.c_str(), 1);

  EXPECT_FALSE(opened);
  EXPECT_EQ(formerLogger, GetThreadLogManager().GetLogger()) << "no log opened";
  EXPECT_EQ(before, logsUnder(winsim::testing::Sandbox())) << "no log file anywhere";
  EXPECT_FALSE(std::filesystem::exists(longTemp / "WL_ESeal"));
}

}  // namespace
