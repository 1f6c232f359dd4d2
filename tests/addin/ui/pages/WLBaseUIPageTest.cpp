/*
 * Creates page windows on a simulated screen and checks how the base page turns window messages,
 * frame steps and redraw requests into calls of its virtual hooks. ProbePage overrides those hooks
 * to record pointer events and to count delayed initialisations and paints. The tests drive it by
 * sending messages to its window, by stepping the thread's page registry or by calling the page
 * directly. The resource core has to be initialised before a page is created, which the fixture
 * does. Each test destroys its window itself before the page goes out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include <gdi/gdi.h>

#include "ui/input/InputManager.h"
#include "ui/pages/UIPageManager.h"
#include "ui/pages/WLBaseUIPage.h"
#include "ui/resources/ResourceManager.h"
#include "winsim/testing.h"

namespace {

// A page over the progress window's template (440 x 203 pixels at 96 dpi)
// that records its hooks.
class ProbePage : public CWLBaseUIPage {
 public:
  // Both settings must be in place before Create: the scale decides the window's position, and
  // initResult is what OnInitPage will answer.
  explicit ProbePage(bool scaled = false, std::int32_t initResult = 0) : CWLBaseUIPage(257, "probe"), initResult_(initResult) {
    scaleToScreen = scaled;
  }

  std::int32_t OnInitPage() override { return initResult_; }
  std::int32_t OnPointerDown(Vector2f p) override { return Record("down", p); }
  std::int32_t OnRightPointerDown(Vector2f p) override { return Record("rdown", p); }
  std::int32_t OnPointerUp(Vector2f p) override { return Record("up", p); }
  std::int32_t OnRightPointerUp(Vector2f p) override { return Record("rup", p); }
  std::int32_t OnPointerMove(Vector2f p) override { return Record("move", p); }
  std::int32_t OnDelayedInit(std::int32_t) override {
    ++delayedInits;
    return 0;
  }
  std::int32_t DrawScene(HDC dc) override {
    ++paints;
    // Counting wraps the base drawing instead of replacing it, so a paint still does its usual
    // work.
    return CWLBaseUIPage::DrawScene(dc);
  }

  struct Hook {
    std::string what;
    Vector2f point;
  };
  std::vector<Hook> hooks;
  int delayedInits = 0;
  int paints = 0;
  float Scale() const { return screenScale; }

 private:
  std::int32_t Record(const char* what, Vector2f p) {
    hooks.push_back({what, p});
    return 0;
  }
  std::int32_t initResult_;
};

class WLBaseUIPageTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no page is created without its
  // resources.
  void SetUp() override { ASSERT_TRUE(GetThreadResourceManager().GetCore().Initialize()); }
};

RECT WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

TEST_F(WLBaseUIPageTest, ScaledPageIsCentredByItsScaledSize) {
  winsim::testing::SetScreen(1366, 768, 96);
  ProbePage page(true);
  ASSERT_NE(page.Create(nullptr), nullptr);
  // The scale is the screen height over 1080: 768 / 1080 = 0.71111. The width would give 1366 /
  // 1920 = 0.71146, which lies outside the tolerance.
  EXPECT_NEAR(page.Scale(), 0.71111f, 1e-4f);
  EXPECT_NEAR(page.GetScale(0), 0.71111f, 1e-4f);
  // The argument selects which scale is returned; for 2 it stays 1 even on a scaled page.
  EXPECT_FLOAT_EQ(page.GetScale(2), 1.0f);
  const RECT r = WindowRectOf(page.GetWindowHandle());
  // Centring uses the scaled size: 440 x 0.71111 is 312.9 and (1366 - 312.9) / 2 is 526.6, cut to
  // 526. Vertically 203 x 0.71111 is 144.4 and (768 - 144.4) / 2 is 311.8, cut to 311. The window
  // itself keeps its unscaled 440 x 203, as the next checks show.
  EXPECT_EQ(r.left, 526);
  EXPECT_EQ(r.top, 311);
  EXPECT_EQ(r.right - r.left, 440);
  EXPECT_EQ(r.bottom - r.top, 203);
  EXPECT_TRUE(GetWindowLongW(page.GetWindowHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, TallScreensKeepFullScale) {
  winsim::testing::SetScreen(1920, 1200, 96);
  ProbePage page(true);
  ASSERT_NE(page.Create(nullptr), nullptr);
  // 1200 / 1080 would be 1.11; the scale is capped at 1, so pages shrink on low screens but are
  // not enlarged on tall ones.
  EXPECT_FLOAT_EQ(page.Scale(), 1.0f);
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, FailedInitLeavesThePageUnlayered) {
  ProbePage page(false, -1);
  // Create still returns a window when OnInitPage answers -1. Only the layered style and the focus
  // are withheld, so the caller still has a window to destroy.
  ASSERT_NE(page.Create(nullptr), nullptr);
  EXPECT_FALSE(GetWindowLongW(page.GetWindowHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_NE(GetFocus(), page.GetWindowHandle());
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, PointerMessagesPostEventsAndCallHooksWithSignedPoints) {
  ProbePage page;
  ASSERT_NE(page.Create(nullptr), nullptr);
  HWND window = page.GetWindowHandle();
  POINT origin{0, 0};
  // The hooks receive screen coordinates while the messages carry client ones, so the expected
  // points are this origin plus the message's offsets.
  ClientToScreen(window, &origin);
  // The input queue belongs to the thread and may already hold events, so only the growth is
  // checked.
  const std::size_t queued = GetThreadInputManager()->GetQueuedEventCount();

  SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(32, 16));
  // A captured pointer left of and above the window: (-16, -2).
  SendMessageW(window, WM_RBUTTONDOWN, 0, MAKELPARAM(0xFFF0, 0xFFFE));
  SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
  SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
  EXPECT_EQ(GetThreadInputManager()->GetQueuedEventCount(), queued + 5);

  // SendMessageW returns after the window has handled the message, so the hooks have run in
  // sending order without a message pump.
  ASSERT_EQ(page.hooks.size(), 5u);
  EXPECT_EQ(page.hooks[0].what, "down");
  EXPECT_FLOAT_EQ(page.hooks[0].point.x, origin.x + 32.0f);
  EXPECT_FLOAT_EQ(page.hooks[0].point.y, origin.y + 16.0f);
  EXPECT_EQ(page.hooks[1].what, "rdown");
  EXPECT_FLOAT_EQ(page.hooks[1].point.x, origin.x - 16.0f);
  EXPECT_FLOAT_EQ(page.hooks[1].point.y, origin.y - 2.0f);
  EXPECT_EQ(page.hooks[2].what, "move");
  EXPECT_EQ(page.hooks[3].what, "rup");
  EXPECT_EQ(page.hooks[4].what, "up");
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, CommandsRequestCloseOnlyFromPlainIdOkAndIdCancel) {
  ProbePage page;
  ASSERT_NE(page.Create(nullptr), nullptr);
  // The high word holds a notification code. With code 1 this IDOK counts as a control's
  // notification, not as a plain command; the IDCANCEL below has code 0.
  SendMessageW(page.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
  EXPECT_FALSE(page.IsCloseRequested());
  SendMessageW(page.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_TRUE(page.IsCloseRequested());
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, FirstFrameRunsDelayedInitAndLaterFramesAdvance) {
  ProbePage page;
  ASSERT_NE(page.Create(nullptr), nullptr);
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  registry->Update(0.25f);
  EXPECT_EQ(page.delayedInits, 1);
  // The first step commits the page and spends its frame on the delayed initialisation, so its
  // 0.25 s are not added. After the second step the elapsed time is 0.25, not 0.5.
  EXPECT_FLOAT_EQ(page.GetElapsed(), 0.0f);
  registry->Update(0.25f);
  EXPECT_EQ(page.delayedInits, 1);
  EXPECT_FLOAT_EQ(page.GetElapsed(), 0.25f);
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, RequestedCloseEndsTheModelessPageOnce) {
  ProbePage page;
  ASSERT_NE(page.Create(nullptr), nullptr);
  HWND window = page.GetWindowHandle();
  ShowWindow(window, SW_SHOW);
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  registry->Update(0.1f);  // delayed initialisation
  page.RequestClose(2);
  registry->Update(0.1f);
  EXPECT_FALSE(IsWindowVisible(window));  // EndDialog hides a modeless page
  // Shown again by its owner: the standing request does not end it again.
  ShowWindow(window, SW_SHOW);
  registry->Update(0.1f);
  registry->Update(0.1f);
  EXPECT_TRUE(IsWindowVisible(window));
  // Four steps of 0.1 s leave the time at 0: the first was the delayed initialisation, and from
  // the second on the close request was standing.
  EXPECT_FLOAT_EQ(page.GetElapsed(), 0.0f);  // the tree no longer advances
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, RedrawRequestsOfAFrameBecomeOnePaint) {
  ProbePage page;
  ASSERT_NE(page.Create(nullptr), nullptr);
  ShowWindow(page.GetWindowHandle(), SW_SHOW);
  winsim::testing::PumpMessages();
  // Showing the window may already have painted it. Pumping first settles those paints, and the
  // checks below count from here.
  const int before = page.paints;
  page.Invalidate(nullptr);
  page.Invalidate(nullptr);
  const RectF area(10.7f, 20.2f, 20.2f, 20.3f);  // (x, y, w, h)
  page.Invalidate(&area);
  // Requests are counted one by one, two for the whole page and one for an area, until the flush
  // merges them into a single paint.
  EXPECT_EQ(page.GetQueuedRedrawCount(), 3u);
  page.FlushRedraw();
  EXPECT_EQ(page.paints, before + 1);
  EXPECT_EQ(page.GetQueuedRedrawCount(), 0u);
  page.FlushRedraw();  // nothing pending: no paint
  EXPECT_EQ(page.paints, before + 1);
  page.DestroyWindow();
}

TEST_F(WLBaseUIPageTest, BackColourChangeMakesANewBrushOfTheNewColour) {
  ProbePage page;
  ASSERT_NE(page.Create(nullptr), nullptr);
  HWND control = GetDlgItem(page.GetWindowHandle(), 314);
  ASSERT_NE(control, nullptr);
  HDC dc = GetDC(control);
  EXPECT_EQ(page.OnCtlColorStatic(dc, control), nullptr);  // no record: default colours
  page.SetControlBackColor(control, RGB(10, 20, 30));
  HBRUSH first = page.OnCtlColorStatic(dc, control);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(page.OnCtlColorStatic(dc, control), first);  // kept while the colour stands
  page.SetControlBackColor(control, RGB(200, 100, 50));
  HBRUSH second = page.OnCtlColorStatic(dc, control);
  ASSERT_NE(second, nullptr);
  // The brush's colour is read back because handles prove little: GDI may give a new brush the
  // handle value of a deleted one.
  LOGBRUSH description{};
  GetObjectW(second, sizeof(description), &description);
  EXPECT_EQ(description.lbColor, RGB(200, 100, 50));
  page.SetControlTransparent(control, true);
  // Transparency wins over the back colour that was set before. The answer is a shared stock
  // brush, which nobody has to delete.
  EXPECT_EQ(page.OnCtlColorStatic(dc, control), GetStockObject(NULL_BRUSH));
  ReleaseDC(control, dc);
  page.DestroyWindow();
}

}  // namespace
