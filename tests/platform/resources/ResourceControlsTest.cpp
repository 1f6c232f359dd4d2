// The resource stand-in's test controls: the caller's calls in the log (not
// the entries' calls of each other) and the n-th call failing with a planned
// last error.
#include "ProbeModule.h"
#include "gdi/gdi.h"
#include "winsim/resources_testing.h"

namespace {

namespace testing = winsim::resources::testing;

class ResourceControls : public ProbeModule {};

TEST_F(ResourceControls, TheNthCallFailsWithThePlannedLastError) {
  WCHAR text[64] = {};
  testing::FailCall("LoadStringW", 2, ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(LoadStringW(module_, 1, text, 64), 3);
  EXPECT_EQ(LoadStringW(module_, 1, text, 64), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(LoadStringW(module_, 1, text, 64), 3);  // a one-time fault is used up

  testing::FailCall("LoadMenuW", 1, ERROR_INVALID_DATA, true);
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(203)), nullptr);
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(203)), nullptr);
  testing::ClearFaults();
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(203));
  EXPECT_NE(menu, nullptr);
  DestroyMenu(menu);
}

TEST_F(ResourceControls, LogsTheCallersCallsOnly) {
  testing::ClearCalls();
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(203));
  ASSERT_NE(menu, nullptr);
  DestroyMenu(menu);
  HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(130));
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(FindResourceW(module_, u"NoSuchThing", RT_RCDATA), nullptr);

  const auto calls = testing::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].function, "LoadMenuW");
  EXPECT_EQ(calls[0].name, u"#203");
  EXPECT_TRUE(calls[0].succeeded);
  EXPECT_EQ(calls[1].function, "LoadBitmapW");
  EXPECT_TRUE(calls[1].succeeded);
  EXPECT_EQ(calls[2].function, "FindResourceW");
  EXPECT_EQ(calls[2].name, u"NoSuchThing");
  EXPECT_FALSE(calls[2].succeeded);
  EXPECT_TRUE(testing::CallsOf("LoadImageW").empty());
}

}  // namespace
