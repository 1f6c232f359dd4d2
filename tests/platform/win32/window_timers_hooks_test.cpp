/*
 * Drives timers and mouse hooks with a hand-set tick count and synthetic mouse input, then checks
 * what arrived. Time moves only when a test advances it, and results are looked at after
 * PumpMessages has run the queue. Window messages are read from the log of the recording window,
 * while timer callbacks and hook procedures write to globals in this file. Those globals outlive a
 * test, so they are cleared between the steps that count them.
 */
#include <gtest/gtest.h>

#include "window_test_support.h"
#include "windows.h"
#include "winsim/testing.h"

namespace {

using winsim::testing::AdvanceTickCount;
using winsim::testing::MouseButton;
using winsim::testing::PumpMessages;
using winsim::testing::SetTickCount;

// Identifier and tick of each callback call. The test that compares the whole list expects it to
// be empty when it starts.
std::vector<std::pair<UINT_PTR, DWORD>> g_fired;

void Callback(HWND, UINT message, UINT_PTR id, DWORD tick) {
  if (message == WM_TIMER) g_fired.emplace_back(id, tick);
}

TEST(Timers, WindowTimerFiresWhenDueByTheTickCount) {
  SetTickCount(1000);
  const HWND window = wintest::MakeTop(0, 0, 10, 10);
  EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
  // Drops what creating the window logged.
  wintest::Log().clear();
  PumpMessages();
  // The timer was set at 1000 with a period of 100, so it is due at 1100; this stops at 1099.
  AdvanceTickCount(99);
  PumpMessages();
  EXPECT_TRUE(wintest::MessagesOf(window, {WM_TIMER}).empty());
  AdvanceTickCount(1);
  PumpMessages();
  PumpMessages();  // once per period, however often the loop runs
  ASSERT_EQ(wintest::MessagesOf(window, {WM_TIMER}).size(), 1u);
  EXPECT_EQ(wintest::Log().back().wParam, 7u);
  // The tick goes from 1100 to 1350, past the due times 1200 and 1300, yet the count rises only
  // from 1 to 2.
  AdvanceTickCount(250);  // a late timer fires once, not once per missed period
  PumpMessages();
  EXPECT_EQ(wintest::MessagesOf(window, {WM_TIMER}).size(), 2u);
  EXPECT_TRUE(KillTimer(window, 7));
  AdvanceTickCount(1000);
  PumpMessages();
  EXPECT_EQ(wintest::MessagesOf(window, {WM_TIMER}).size(), 2u);
  // The timer is already gone, so killing it a second time reports failure.
  EXPECT_FALSE(KillTimer(window, 7));
}

TEST(Timers, CallbackTimerWithoutWindowGetsItsOwnIdentifier) {
  SetTickCount(5000);
  // Without a window the identifier passed in does not matter; the returned one is what KillTimer
  // needs later.
  const UINT_PTR a = SetTimer(nullptr, 0, 0, Callback);
  const UINT_PTR b = SetTimer(nullptr, 0, 50, Callback);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  // Period 0 fires on every pump, with time standing still.
  PumpMessages();
  PumpMessages();
  PumpMessages();
  // The tick stays at 5000, so three pumps give three calls for a, while b is not due before 5050.
  EXPECT_EQ(g_fired, (std::vector<std::pair<UINT_PTR, DWORD>>{{a, 5000}, {a, 5000}, {a, 5000}}));
  g_fired.clear();
  AdvanceTickCount(50);
  PumpMessages();
  // At 5050 one pump fires both: a because its period is 0, b because its 50 have passed.
  EXPECT_EQ(g_fired.size(), 2u);
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
  g_fired.clear();
  PumpMessages();
  EXPECT_TRUE(g_fired.empty());
}

TEST(Timers, DestroyedWindowTakesItsTimers) {
  SetTickCount(0);
  const HWND window = wintest::MakeTop(0, 0, 10, 10);
  SetTimer(window, 1, 0, Callback);
  // With period 0 the timer would fire on the next pump, so an empty list afterwards shows that it
  // went with the window.
  DestroyWindow(window);
  g_fired.clear();
  PumpMessages();
  EXPECT_TRUE(g_fired.empty());
}

// The hook chain: the newest hook first; CallNextHookEx goes on.
HHOOK g_outer = nullptr;
HHOOK g_inner = nullptr;
std::vector<std::string> g_hookCalls;
bool g_swallowRight = false;

// Records the message number, then passes the call on, so this hook never swallows anything.
LRESULT InnerHook(int code, WPARAM wParam, LPARAM lParam) {
  g_hookCalls.push_back("inner:" + std::to_string(wParam));
  return CallNextHookEx(g_inner, code, wParam, lParam);
}

LRESULT OuterHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  g_hookCalls.push_back("outer:" + std::to_string(wParam) + "@" + std::to_string(info->pt.x) + "," +
                        std::to_string(info->pt.y));
  // A nonzero result without CallNextHookEx ends the chain here: the older hook is not called and
  // the window does not get the message.
  if (code == HC_ACTION && g_swallowRight && wParam == WM_RBUTTONDOWN) return 1;
  return CallNextHookEx(g_outer, code, wParam, lParam);
}

TEST(MouseHooks, SwallowOrPassMouseMessagesOnTheirWayToTheWindow) {
  const HWND window = wintest::MakeTop(100, 100, 200, 100);
  // The inner hook is installed first, which makes the outer one the newest and therefore the
  // first to be called.
  g_inner = SetWindowsHookExW(WH_MOUSE, InnerHook, nullptr, GetCurrentThreadId());
  g_outer = SetWindowsHookExW(WH_MOUSE, OuterHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_inner, nullptr);
  ASSERT_NE(g_outer, nullptr);
  g_swallowRight = true;
  wintest::Log().clear();
  winsim::testing::ClickMouse(MouseButton::Left, POINT{110, 120});
  // Only a press, so that its release is still to come once the hooks are removed.
  winsim::testing::PressMouse(MouseButton::Right, POINT{111, 121});
  PumpMessages();
  // 513 and 514 are the left button going down and up, 516 the right button going down. There is
  // no "inner:516" because the outer hook swallowed that message.
  EXPECT_EQ(g_hookCalls, (std::vector<std::string>{"outer:513@110,120", "inner:513", "outer:514@110,120",
                                                   "inner:514", "outer:516@111,121"}));
  EXPECT_EQ(wintest::MessagesOf(window, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Removed hooks see nothing more.
  EXPECT_TRUE(UnhookWindowsHookEx(g_outer));
  EXPECT_TRUE(UnhookWindowsHookEx(g_inner));
  EXPECT_FALSE(UnhookWindowsHookEx(g_inner));
  g_hookCalls.clear();
  // The log was not cleared since the clicks, but no right release was sent before this one, so
  // exactly one is expected below.
  winsim::testing::ReleaseMouse(MouseButton::Right, POINT{111, 121});
  PumpMessages();
  EXPECT_TRUE(g_hookCalls.empty());
  EXPECT_EQ(wintest::MessagesOf(window, {WM_RBUTTONUP}).size(), 1u);
}

TEST(MouseHooks, OnlyMouseHooksAreModelled) {
  EXPECT_EQ(SetWindowsHookExW(2 /*WH_KEYBOARD*/, InnerHook, nullptr, GetCurrentThreadId()), nullptr);
}

}  // namespace
