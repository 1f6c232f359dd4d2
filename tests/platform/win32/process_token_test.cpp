// The process token's privileges, ExitProcess with its hooks, and the
// program path a host shows.
#include <gtest/gtest.h>

#include <cstdio>

#include "win32/kernel.h"
#include "win32/module.h"
#include "win32/process_exit.h"
#include "win32/security.h"
#include "winsim/module_testing.h"
#include "winsim/process_exit.h"
#include "winsim/token_testing.h"

namespace {

// What the add-in does at start-up: enable the debug privilege.
bool EnableDebugPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  // The struct has room for one entry, so its plain size is right for a count of 1.
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  // When the lookup fails, done stops the adjustment below from running with a LUID that was never
  // filled in, while the handle is still closed.
  bool done = LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &privileges.Privileges[0].Luid) != FALSE;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  done = done && AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr) != FALSE;
  // Closed on success and on failure alike. The test reads GetLastError after this function
  // returns, so the close must leave the code of the failed step alone.
  CloseHandle(token);
  return done;
}

TEST(ProcessToken, TheDebugPrivilegeIsEnabledAndEachStepCanFail) {
  winsim::testing::ResetTokenPrivileges();
  EXPECT_TRUE(EnableDebugPrivilege());
  EXPECT_EQ(winsim::testing::EnabledPrivileges(), std::vector<std::u16string>{u"SeDebugPrivilege"});
  for (const char* step : {"OpenProcessToken", "LookupPrivilegeValueW", "AdjustTokenPrivileges"}) {
    // Enabled privileges outlast a call, so they are reset in each round; otherwise the one
    // enabled above would still be listed and the check for an empty list would fail.
    winsim::testing::ResetTokenPrivileges();
    winsim::testing::FailTokenStep(step, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(EnableDebugPrivilege()) << step;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << step;
    EXPECT_TRUE(winsim::testing::EnabledPrivileges().empty()) << step;
  }
  LUID luid{};
  EXPECT_FALSE(LookupPrivilegeValueW(nullptr, u"SeMadeUpPrivilege", &luid));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // A count of 0 asks for no change at all, so the refusal comes from the access the token was
  // opened with.
  TOKEN_PRIVILEGES none{};
  EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &none, sizeof none, nullptr, nullptr)) << "no TOKEN_ADJUST_PRIVILEGES";
  CloseHandle(token);
}

TEST(ProcessExitDeathTest, ExitProcessRunsTheHooksAndEndsWithTheCode) {
  // The block runs in a child process, so ExitProcess ends that child and not the test run. The
  // hooks write to stderr because the macro matches its pattern there.
  EXPECT_EXIT(
      {
        winsim::AtProcessExit([](UINT code) { std::fprintf(stderr, "first hook saw %u\n", code); });
        const int removed = winsim::AtProcessExit([](UINT) { std::fprintf(stderr, "removed hook ran\n"); });
        winsim::RemoveAtProcessExit(removed);
        ExitProcess(7);
      },
      ::testing::ExitedWithCode(7), "first hook saw 7");
}

TEST(MainModulePath, ATestCanMakeTheProgramReadAsAHost) {
  winsim::testing::SetMainModulePath(u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE");
  char16_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(std::u16string(path, length), u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE");
  // An empty optional takes the override back, and the path then names the test program again.
  // Left in place, the Word path would be seen by later cases in the same process.
  winsim::testing::SetMainModulePath(std::nullopt);
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_NE(std::u16string(path).find(u"test_platform_win32"), std::u16string::npos);
}

}  // namespace
