/*
 * Checks isUserAdmin with planned versions and group memberships: versions 6 and 10 answer true
 * even without the group, while version 5 follows the group.
 */
#include <gtest/gtest.h>

#include "setup/AdminCheck.h"
#include "shell/testing.h"

namespace {

TEST(IsUserAdmin, TheGroupIsLookedAtOnlyUpToWindows5) {
  struct Case {
    DWORD major;
    bool admin;
    bool answer;
  };
  const Case cases[] = {{6, false, true}, {10, false, true}, {5, true, true}, {5, false, false}};
  for (const auto& c : cases) {
    winsim::shell::testing::SetWindowsVersion(c.major, 0);
    winsim::shell::testing::SetUserIsAdmin(c.admin);
    EXPECT_EQ(isUserAdmin(), c.answer) << c.major << " " << c.admin;
  }
}

}  // namespace
