/*
 * Builds a small tree of windows and checks the search for a descendant by part of its class name
 * and the walks up the parent chain. A second top-level window, other_, stands outside the tree;
 * it serves as the unrelated window and as a marker for an output that must stay untouched.
 */
#include <gtest/gtest.h>

#include "foundation/codec/WindowFinder.h"
#include "win32/user.h"

namespace {

constexpr DWORD kChild = 0x40000000;  // WS_CHILD

// A Word-like window tree: frame > (ribbon, pane > document).
class WindowFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = CreateWindowExW(0, u"OpusApp", u"Document1 - Word", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ribbon_ = CreateWindowExW(0, u"NetUIHWND", u"", kChild, 0, 0, 800, 100, frame_, nullptr, nullptr, nullptr);
    pane_ = CreateWindowExW(0, u"_WwF", u"", kChild, 0, 100, 800, 500, frame_, nullptr, nullptr, nullptr);
    document_ = CreateWindowExW(0, u"_WwG", u"", kChild, 0, 0, 800, 500, pane_, nullptr, nullptr, nullptr);
    other_ = CreateWindowExW(0, u"OpusApp", u"Other", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    // A fatal failure here keeps the test body from running on null handles; TearDown still runs.
    ASSERT_NE(document_, nullptr);
  }
  void TearDown() override {
    // Destroying a window also destroys its children, so only the two top-level windows are named.
    DestroyWindow(frame_);
    DestroyWindow(other_);
  }

  HWND frame_ = nullptr;
  HWND ribbon_ = nullptr;
  HWND pane_ = nullptr;
  HWND document_ = nullptr;
  HWND other_ = nullptr;
};

TEST_F(WindowFinderTest, FindsTheFirstDescendantWhoseClassContainsTheText) {
  const CWindowFinder& finder = GetWindowFinder();
  HWND found = nullptr;
  EXPECT_TRUE(finder.FindChildWindowByClass(frame_, u"_WwG", found));
  EXPECT_EQ(found, document_);
  // Both pane_ and document_ contain this text, so the result depends on the order of enumeration.
  EXPECT_TRUE(finder.FindChildWindowByClass(frame_, u"_Ww", found));
  EXPECT_EQ(found, pane_);  // enumerated before its child
  EXPECT_TRUE(finder.FindChildWindowByClass(frame_, u"UIH", found));
  EXPECT_EQ(found, ribbon_);

  // Preset to a window outside the tree, so that a write on failure would show.
  found = other_;
  EXPECT_FALSE(finder.FindChildWindowByClass(frame_, u"EXCEL7", found));
  EXPECT_EQ(found, other_);  // left alone
  EXPECT_FALSE(finder.FindChildWindowByClass(document_, u"_WwG", found));  // the parent itself is not searched
}

// A top-level window is its own top-level parent, and a window counts as its own descendant. A
// null handle gives null or false.
TEST_F(WindowFinderTest, FollowsTheParentChain) {
  const CWindowFinder& finder = GetWindowFinder();
  EXPECT_EQ(finder.GetTopLevelParent(document_), frame_);
  EXPECT_EQ(finder.GetTopLevelParent(frame_), frame_);
  EXPECT_EQ(finder.GetTopLevelParent(nullptr), nullptr);

  EXPECT_TRUE(finder.IsDescendantOf(document_, frame_));
  EXPECT_TRUE(finder.IsDescendantOf(document_, pane_));
  EXPECT_TRUE(finder.IsDescendantOf(document_, document_));
  EXPECT_FALSE(finder.IsDescendantOf(pane_, document_));
  EXPECT_FALSE(finder.IsDescendantOf(document_, other_));
  EXPECT_FALSE(finder.IsDescendantOf(nullptr, frame_));
}

}  // namespace
