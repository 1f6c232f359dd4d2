#include <gtest/gtest.h>

#include "window_test_support.h"
#include "windows.h"
#include "winsim/internal/windows_view.h"
#include "winsim/testing.h"

// Found by the assertions through argument-dependent lookup.
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

using winsim::testing::MouseButton;
using winsim::testing::PumpMessages;

TEST(WindowGeometry, FramesClientAreasAndConversions) {
  // A captioned, bordered window: 3 px frame and a 23 px caption.
  const HWND top = wintest::MakeTop(100, 50, 400, 300, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  const HWND child = wintest::MakeChild(top, 1, 10, 20, 100, 40);
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(top, &rect));
  EXPECT_EQ(rect, (RECT{100, 50, 500, 350}));
  ASSERT_TRUE(GetClientRect(top, &rect));
  EXPECT_EQ(rect, (RECT{0, 0, 394, 271}));
  RECT adjusted{0, 0, 394, 271};
  AdjustWindowRectEx(&adjusted, WS_POPUP | WS_CAPTION, FALSE, 0);
  EXPECT_EQ(adjusted, (RECT{-3, -26, 397, 274}));
  ASSERT_TRUE(GetWindowRect(child, &rect));
  EXPECT_EQ(rect, (RECT{113, 96, 213, 136}));

  POINT point{5, 6};
  ClientToScreen(child, &point);
  EXPECT_EQ(point.x, 118);
  EXPECT_EQ(point.y, 102);
  ScreenToClient(top, &point);
  EXPECT_EQ(point.x, 15);
  EXPECT_EQ(point.y, 26);
  POINT points[2] = {{0, 0}, {1, 1}};
  EXPECT_EQ(MapWindowPoints(child, top, points, 2), MAKELONG(10, 20));
  EXPECT_EQ(points[1].x, 11);
  EXPECT_EQ(points[1].y, 21);

  EXPECT_TRUE(MoveWindow(child, 0, 0, 50, 50, TRUE));
  GetWindowRect(child, &rect);
  EXPECT_EQ(rect, (RECT{103, 76, 153, 126}));
  EXPECT_EQ(wintest::MessagesOf(child, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
}

TEST(WindowGeometry, HitTestingFollowsZOrderVisibilityAndEnabling) {
  const HWND back = wintest::MakeTop(0, 0, 300, 300);
  const HWND front = wintest::MakeTop(100, 100, 300, 300);
  const HWND button = wintest::MakeChild(front, 5, 10, 10, 50, 50);
  const HWND hidden = wintest::MakeChild(front, 6, 100, 10, 50, 50, WS_CHILD);
  struct Case {
    POINT point;
    HWND expected;
  };
  const Case cases[] = {
      {{50, 50}, back},       // only the back window is there
      {{200, 200}, front},    // the newer window lies in front
      {{115, 115}, button},   // the deepest child under the point
      {{205, 115}, front},    // a hidden child takes nothing
      {{450, 450}, nullptr},  // nothing at all
  };
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
  EXPECT_EQ(ChildWindowFromPoint(front, POINT{15, 15}), button);
  EXPECT_EQ(ChildWindowFromPoint(front, POINT{105, 15}), hidden);
  EXPECT_EQ(ChildWindowFromPointEx(front, POINT{105, 15}, CWP_SKIPINVISIBLE), front);
  EXPECT_EQ(ChildWindowFromPoint(front, POINT{-5, 15}), nullptr);

  EnableWindow(button, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{115, 115}), front);  // a disabled child gives its parent
  SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{200, 200}), back);
  EXPECT_EQ(GetWindow(back, GW_HWNDNEXT), front);
  ShowWindow(back, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{200, 200}), front);
  // Topmost windows stay above the others.
  const HWND topmost = wintest::MakeTop(190, 190, 20, 20, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{200, 200}), topmost);
  const auto views = winsim::internal::TopLevelWindowsInZOrder();
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].window, topmost);
  EXPECT_EQ(views[1].window, front);
  EXPECT_FALSE(views[2].visible);
}

TEST(WindowGeometry, RelationsAndFinding) {
  const HWND top = wintest::MakeTop(0, 0, 100, 100);
  SetWindowTextW(top, u"Main");
  const HWND a = wintest::MakeChild(top, 1, 0, 0, 10, 10);
  const HWND b = wintest::MakeChild(a, 2, 0, 0, 5, 5);
  EXPECT_TRUE(IsChild(top, b));
  EXPECT_FALSE(IsChild(b, top));
  EXPECT_EQ(GetAncestor(b, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(b, GA_PARENT), a);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(FindWindowW(u"recording", u"Main"), top);
  EXPECT_EQ(FindWindowExW(top, nullptr, u"Recording", nullptr), a);
  EXPECT_EQ(FindWindowW(nullptr, u"Nothing"), nullptr);
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(b, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
  EXPECT_EQ(GetDlgCtrlID(b), 2);
}

TEST(WindowState, FocusMovesWithKillAndSetFocusMessages) {
  const HWND top = wintest::MakeTop(0, 0, 100, 100);
  const HWND a = wintest::MakeChild(top, 1, 0, 0, 10, 10);
  const HWND b = wintest::MakeChild(top, 2, 20, 0, 10, 10);
  SetFocus(a);
  wintest::Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  ASSERT_EQ(wintest::Log().size(), 2u);
  EXPECT_EQ(wintest::Log()[0].window, a);
  EXPECT_EQ(wintest::Log()[0].message, WM_KILLFOCUS);
  EXPECT_EQ(wintest::Log()[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(wintest::Log()[1].window, b);
  EXPECT_EQ(wintest::Log()[1].message, WM_SETFOCUS);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetForegroundWindow(), top);
  // Hiding or disabling the focus window takes the focus away.
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(b));
  SetFocus(a);
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowVisible(a));
}

TEST(WindowState, CaptureTakesTheMouseWherEverItGoes) {
  const HWND left = wintest::MakeTop(0, 0, 100, 100);
  const HWND right = wintest::MakeTop(200, 0, 100, 100);
  EXPECT_EQ(SetCapture(left), nullptr);
  EXPECT_EQ(GetCapture(), left);
  wintest::Log().clear();
  EXPECT_EQ(winsim::testing::MoveMouse(POINT{250, 50}), left);
  PumpMessages();
  ASSERT_EQ(wintest::MessagesOf(left, {WM_MOUSEMOVE}).size(), 1u);
  // Client coordinates of the capturing window, which may lie outside it.
  const auto move = *std::find_if(wintest::Log().begin(), wintest::Log().end(),
                                  [](const wintest::Seen& m) { return m.message == WM_MOUSEMOVE; });
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 250);
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), 50);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(wintest::MessagesOf(left, {WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(winsim::testing::MoveMouse(POINT{250, 50}), right);
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 250);
}

TEST(WindowState, MouseInputReachesTheRightWindowWithClientCoordinatesAndCursor) {
  const HWND top = wintest::MakeTop(100, 100, 300, 200);
  const HWND child = wintest::MakeChild(top, 1, 50, 50, 100, 100);
  wintest::Log().clear();
  EXPECT_EQ(winsim::testing::ClickMouse(MouseButton::Left, POINT{160, 170}), child);
  PumpMessages();
  const auto seen = wintest::MessagesOf(child, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP});
  EXPECT_EQ(seen, (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR,
                                     WM_LBUTTONUP}));
  for (const auto& message : wintest::Log()) {
    if (message.window == child && message.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(GET_X_LPARAM(message.lParam), 10);
      EXPECT_EQ(GET_Y_LPARAM(message.lParam), 20);
      EXPECT_EQ(message.wParam & MK_LBUTTON, MK_LBUTTON);
    }
  }
  // The child passed WM_SETCURSOR to its parent, then set the class cursor.
  EXPECT_FALSE(wintest::MessagesOf(top, {WM_SETCURSOR}).empty());
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST(WindowState, KeysGoToTheFocusWindowAndTranslateToCharacters) {
  const HWND top = wintest::MakeTop(0, 0, 100, 100);
  const HWND child = wintest::MakeChild(top, 1, 0, 0, 10, 10);
  SetFocus(child);
  wintest::Log().clear();
  EXPECT_EQ(winsim::testing::PressKey('A'), child);
  EXPECT_LT(GetKeyState('A'), 0);
  winsim::testing::ReleaseKey('A');
  winsim::testing::TypeText(u"中");
  PumpMessages();
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const auto& m : wintest::Log())
    if (m.window == child && (m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_KEYUP))
      seen.emplace_back(m.message, m.wParam);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{
                      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}, {WM_CHAR, u'中'}}));
}

TEST(Painting, InvalidRectanglesJoinAndBringOneWmPaint) {
  const HWND top = wintest::MakeTop(0, 0, 200, 100);
  PumpMessages();  // the first paint after showing
  wintest::Log().clear();
  RECT a{10, 10, 20, 20};
  RECT b{50, 5, 60, 15};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, TRUE);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update, (RECT{10, 5, 60, 20}));
  PumpMessages();
  EXPECT_EQ(wintest::MessagesOf(top, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
  // UpdateWindow paints at once, RDW_UPDATENOW too; a valid window is not painted.
  InvalidateRect(top, nullptr, FALSE);
  wintest::Log().clear();
  UpdateWindow(top);
  UpdateWindow(top);
  EXPECT_EQ(wintest::MessagesOf(top, {WM_PAINT}).size(), 1u);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(wintest::MessagesOf(top, {WM_PAINT}).size(), 2u);
  // Hidden windows are not painted.
  ShowWindow(top, SW_HIDE);
  InvalidateRect(top, nullptr, FALSE);
  EXPECT_EQ(PumpMessages(), 0);
}

TEST(LayeredWindows, AttributesNeedTheLayeredStyleAndReachTheDrawingLayer) {
  const HWND top = wintest::MakeTop(0, 0, 40, 30);
  EXPECT_FALSE(SetLayeredWindowAttributes(top, 0, 128, LWA_ALPHA));
  SetWindowLongW(top, GWL_EXSTYLE, static_cast<LONG>(GetWindowLongW(top, GWL_EXSTYLE) | WS_EX_LAYERED));
  EXPECT_TRUE(SetLayeredWindowAttributes(top, RGB(1, 2, 3), 128, LWA_ALPHA));
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(top, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, LWA_ALPHA);
  const auto views = winsim::internal::TopLevelWindowsInZOrder();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0].layered);
  EXPECT_EQ(views[0].alpha, 128);
  int width = 0;
  EXPECT_TRUE(winsim::internal::WithWindowSurface(top, [&](winsim::internal::WindowSurface& surface) {
    width = surface.width;
    EXPECT_EQ(surface.pixels.size(), 40u * 30u);
  }));
  EXPECT_EQ(width, 40);
}

TEST(Monitors, WorkAreaLeavesRoomForTheTaskBar) {
  winsim::testing::SetScreen(1366, 768, 96);
  RECT work{};
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, (RECT{0, 0, 1366, 728}));
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const HWND top = wintest::MakeTop(10, 10, 10, 10);
  EXPECT_TRUE(GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_EQ(info.rcMonitor, (RECT{0, 0, 1366, 768}));
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
}

}  // namespace
