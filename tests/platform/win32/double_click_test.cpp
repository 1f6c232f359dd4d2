// Double clicks in the simulated input: the second press becomes
// WM_xBUTTONDBLCLK only for a class with CS_DBLCLKS, the same button and
// window, within the double-click time and a few pixels of the first.
#include <gtest/gtest.h>

#include "win32/double_click.h"
#include "window_test_support.h"
#include "winsim/testing.h"

namespace {

using winsim::testing::ClickMouse;
using winsim::testing::MouseButton;

// Registers the class on each call and ignores the result. From the second call on, the window
// relies on the class registered earlier, which has the same style and procedure.
HWND MakeDoubleClickWindow(int x, int y) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = wintest::RecordingProc;
  windowClass.lpszClassName = u"DoubleClicks";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, u"DoubleClicks", u"dbl", WS_POPUP | WS_VISIBLE, x, y, 100, 100, nullptr, nullptr,
                         nullptr, nullptr);
}

// Passed to MessagesOf so that a comparison sees just how presses arrived; moves and releases in
// the log do not disturb the expected lists.
constexpr std::initializer_list<UINT> kPresses = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                                  WM_RBUTTONDBLCLK};

TEST(DoubleClick, TheSecondPressIsADoubleClickOnlyWhenItQualifies) {
  const HWND wanting = MakeDoubleClickWindow(100, 100);
  const HWND neighbour = MakeDoubleClickWindow(200, 100);  // touches `wanting` at x = 200
  const HWND plain = wintest::MakeTop(100, 300, 100, 100);
  struct Case {
    const char* what;
    POINT first;
    MouseButton secondButton;
    std::uint64_t wait;
    POINT second;
    UINT expected;
    HWND window;
  };
  // The limits are inclusive: 500 ms still pairs and 501 does not; an offset of 2 pixels pairs and
  // 3 does not. In "another window" the presses are one pixel apart, but `wanting` covers x from
  // 100 to 199, so x = 200 falls in `neighbour`.
  const Case cases[] = {
      {"at once", {150, 150}, MouseButton::Left, 0, {150, 150}, WM_LBUTTONDBLCLK, wanting},
      {"at the time limit", {150, 150}, MouseButton::Left, 500, {150, 150}, WM_LBUTTONDBLCLK, wanting},
      {"too late", {150, 150}, MouseButton::Left, 501, {150, 150}, WM_LBUTTONDOWN, wanting},
      {"two pixels off", {150, 150}, MouseButton::Left, 10, {152, 148}, WM_LBUTTONDBLCLK, wanting},
      {"three pixels off", {150, 150}, MouseButton::Left, 10, {153, 150}, WM_LBUTTONDOWN, wanting},
      {"the right button", {150, 150}, MouseButton::Right, 10, {150, 150}, WM_RBUTTONDOWN, wanting},
      {"another window", {199, 150}, MouseButton::Left, 10, {200, 150}, WM_LBUTTONDOWN, neighbour},
      {"a class without CS_DBLCLKS", {150, 350}, MouseButton::Left, 10, {150, 350}, WM_LBUTTONDOWN, plain},
  };
  winsim::testing::SetTickCount(1000);
  for (const Case& c : cases) {
    winsim::testing::AdvanceTickCount(10000);  // nothing pairs with the case before
    ClickMouse(MouseButton::Left, c.first);
    // The first click has to be delivered before the log is cleared. Otherwise its press would be
    // logged with the second one and each case would see two messages.
    winsim::testing::PumpMessages();
    wintest::Log().clear();
    winsim::testing::AdvanceTickCount(c.wait);
    ClickMouse(c.secondButton, c.second);
    winsim::testing::PumpMessages();
    EXPECT_EQ(wintest::MessagesOf(c.window, kPresses), std::vector<UINT>{c.expected}) << c.what;
  }
}

// All four clicks happen at the same tick, so time never separates them. Press 3 is as close to
// press 2 as press 2 was to press 1, yet it arrives as a plain press because a double click uses
// up its pair.
TEST(DoubleClick, ThePressAfterADoubleClickStartsOver) {
  const HWND window = MakeDoubleClickWindow(100, 100);
  winsim::testing::SetTickCount(1000);
  for (int i = 0; i < 4; ++i) ClickMouse(MouseButton::Right, POINT{150, 150});
  winsim::testing::PumpMessages();
  EXPECT_EQ(wintest::MessagesOf(window, kPresses),
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}));
  EXPECT_EQ(wintest::MessagesOf(window, {WM_RBUTTONUP}).size(), 4u) << "every release stays a release";

  EXPECT_EQ(GetDoubleClickTime(), 500u);
  SetDoubleClickTime(200);
  wintest::Log().clear();
  ClickMouse(MouseButton::Left, POINT{150, 150});
  // A gap of 300 ms would pair under the default of 500 but not under the 200 just set, so this
  // shows that the new time is in force.
  winsim::testing::AdvanceTickCount(300);
  ClickMouse(MouseButton::Left, POINT{150, 150});
  winsim::testing::PumpMessages();
  EXPECT_EQ(wintest::MessagesOf(window, kPresses), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  // Zero selects the default again, which also keeps the shortened time from reaching later tests
  // in the same process.
  SetDoubleClickTime(0);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

}  // namespace
