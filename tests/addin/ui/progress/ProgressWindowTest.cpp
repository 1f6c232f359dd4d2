/*
 * Drives the single progress window through its free functions and checks the stored fraction, the
 * texts, the inner bar's geometry and the use of GDI objects. A new fraction is clamped to 0..1,
 * and the percentage text and the width of the inner bar follow from it. The fixture sets the
 * screen, starts GDI+, initialises the resource core and only then shows the window, and it closes
 * the window after the test. The resource test at the end works without the fixture because it
 * must count objects around its own opening and closing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/controls/WLScale9Image.h"
#include "ui/pages/UIPageManager.h"
#include "ui/progress/ProgressWindow.h"
#include "ui/progress/WndProgressBar.h"
#include "ui/resources/ResourceManager.h"
#include "ui/text/GdiplusManager.h"
#include "ui/text/WLTextControl.h"
#include "winsim/gdi_testing.h"
#include "winsim/testing.h"

namespace {

class ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsim::testing::SetScreen(1920, 1080, 96);
    GetThreadGdiplusManager()->Startup();
    ASSERT_TRUE(GetThreadResourceManager().GetCore().Initialize());
    ShowProgressWindow(nullptr, "");
    ASSERT_NE(GetProgressWindow(), nullptr);
  }
  // Closing when no window is open does nothing, so a test may close the window itself.
  void TearDown() override { CloseProgressWindow(); }

  // Copies the text one UTF-16 unit at a time into chars, which is lossless only because the text
  // consists of ASCII digits and a percent sign.
  static std::string PercentText() {
    const std::u16string& text = GetProgressWindow()->GetPercentText()->GetText();
    return std::string(text.begin(), text.end());
  }
};

TEST_F(ProgressWindowTest, PercentagesAreClampedAndTruncated) {
  struct Case {
    float fraction;
    float stored;
    const char* text;
  };
  // The text is cut, not rounded, so 0.53 shows 52%. NAN is stored as 1, the same as a value above
  // the range.
  const Case cases[] = {
      {0.53f, 0.53f, "52%"},  // 0.53 x 100 is 52.99999 in single precision
      {0.5f, 0.5f, "50%"},     {1.7f, 1.0f, "100%"}, {-0.2f, 0.0f, "0%"},
      {1.0f, 1.0f, "100%"},    {NAN, 1.0f, "100%"},  {0.0f, 0.0f, "0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    SetProgressWindowPercent(c.fraction);
    EXPECT_FLOAT_EQ(GetProgressWindowPercent(), c.stored);
    EXPECT_EQ(PercentText(), c.text);
  }
}

TEST_F(ProgressWindowTest, TenStepsOfATenthEndFull) {
  EXPECT_EQ(PercentText(), "0%");
  // In single precision ten additions of 0.1f end slightly above 1, at about 1.0000001; the clamp
  // brings the sum back to exactly full.
  for (int i = 0; i < 10; ++i) AddProgressWindowPercent(0.1f);
  EXPECT_FLOAT_EQ(GetProgressWindowPercent(), 1.0f);
  EXPECT_EQ(PercentText(), "100%");
  AddProgressWindowPercent(0.5f);
  EXPECT_FLOAT_EQ(GetProgressWindowPercent(), 1.0f);
  // The sum 1 - 3 = -2 is clamped to 0, so steps may also go backwards without leaving the range.
  AddProgressWindowPercent(-3.0f);
  EXPECT_FLOAT_EQ(GetProgressWindowPercent(), 0.0f);
}

// Each step repaints the percentage at once; its font is the one the window
// made when it first drew it.
TEST_F(ProgressWindowTest, StepsMakeNoFont) {
  // One change goes before the count is taken, so a font made by the first drawing is not charged
  // to the steps below.
  SetProgressWindowPercent(0.01f);
  const std::size_t before = winsim::gdi::FontsCreatedCount();
  for (int step = 2; step <= 100; ++step) SetProgressWindowPercent(static_cast<float>(step) / 100.0f);
  EXPECT_EQ(PercentText(), "100%");
  EXPECT_EQ(winsim::gdi::FontsCreatedCount() - before, 0u);
}

TEST_F(ProgressWindowTest, InnerBarKeepsItsCapsAndSqueezesBelowTheirWidth) {
  CWndProgressBar* window = GetProgressWindow();
  CWLScale9Image* inner = window->GetInnerBar();
  const Vector2f bar = window->GetFrame()->GetContentSize();
  // 38 is the narrowest width at which the inner bar is laid out. A bar wider than 76 keeps the 19
  // and 38 pixel cases below one half, and three quarters of it is at least 57, well past the
  // squeezing range.
  ASSERT_GT(bar.x, 76.0f);

  // At zero the image keeps its 38 pixel layout and is scaled to nothing; it is also hidden.
  SetProgressWindowPercent(0.0f);
  EXPECT_FLOAT_EQ(inner->GetSize().x, 38.0f);
  EXPECT_FLOAT_EQ(inner->GetNodeScale().x, 0.0f);
  EXPECT_FALSE(inner->IsVisible());

  // A fill of 19 pixels is narrower than 38, so the size stays and the node is scaled by 19 / 38 =
  // 0.5.
  SetProgressWindowPercent(19.0f / bar.x);
  EXPECT_FLOAT_EQ(inner->GetSize().x, 38.0f);
  EXPECT_NEAR(inner->GetNodeScale().x, 0.5f, 1e-5f);
  EXPECT_TRUE(inner->IsVisible());

  // This is the boundary: at 38 pixels the scale reaches 1, and beyond it the size grows instead
  // of the scale.
  SetProgressWindowPercent(38.0f / bar.x);
  EXPECT_NEAR(inner->GetSize().x, 38.0f, 1e-4f);
  EXPECT_FLOAT_EQ(inner->GetNodeScale().x, 1.0f);

  SetProgressWindowPercent(0.75f);
  EXPECT_FLOAT_EQ(inner->GetSize().x, bar.x * 0.75f);
  EXPECT_FLOAT_EQ(inner->GetSize().y, bar.y);
  EXPECT_FLOAT_EQ(inner->GetNodeScale().x, 1.0f);
}

TEST_F(ProgressWindowTest, PackedRangesSetTheirShareOfTheBar) {
  // The packed value is the start in percent times 256 plus the length in percent: 30 x 256 + 50 =
  // 7730. Likewise 0.5 to 0.5 gives 50 x 256 + 0 = 12800.
  EXPECT_EQ(PackProgressRange(0.3f, 0.8f), 7730);
  EXPECT_EQ(PackProgressRange(0.0f, 1.0f), 100);
  EXPECT_EQ(PackProgressRange(0.5f, 0.5f), 12800);
  EXPECT_EQ(PackProgressRange(NAN, NAN), 0);  // no undefined conversion

  SetProgressInRangeF(7730, 0.5f);
  // Half of a range that starts at 0.3 and is 0.5 long: 0.3 + 0.5 x 0.5 = 0.55.
  EXPECT_NEAR(GetProgressWindowPercent(), 0.55f, 1e-6f);
  // Resets the value, because the integer variant below must reach the same 0.55 and would
  // otherwise pass on the leftover.
  SetProgressWindowPercent(0.0f);
  SetProgressInRange(7730, 50);
  EXPECT_NEAR(GetProgressWindowPercent(), 0.55f, 1e-6f);
  SetProgressInRange(7730, 100);
  EXPECT_NEAR(GetProgressWindowPercent(), 0.8f, 1e-6f);
}

TEST_F(ProgressWindowTest, DescriptionTextIsReplaced) {
  EXPECT_EQ(GetProgressWindow()->GetDescriptionText()->GetText(), u"Loading...");
  SetProgressWindowText(u"正在验证印章");
  EXPECT_EQ(GetProgressWindow()->GetDescriptionText()->GetText(), u"正在验证印章");
}

TEST_F(ProgressWindowTest, CancelEndsThePageButTheModuleKeepsItUntilClosed) {
  CWndProgressBar* window = GetProgressWindow();
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  registry->Update(1.0f / 60);  // committed; delayed initialisation
  SendMessageW(window->GetWindowHandle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  registry->Update(1.0f / 60);
  registry->Update(1.0f / 60);
  // The cancelled window is hidden but not destroyed, so its handle and the page pointer stay
  // usable.
  EXPECT_FALSE(IsWindowVisible(window->GetWindowHandle()));
  EXPECT_EQ(GetProgressWindow(), window);
  // Code that is still reporting progress after a cancel can go on doing so; the value is stored
  // as before.
  SetProgressWindowPercent(0.25f);
  EXPECT_FLOAT_EQ(GetProgressWindowPercent(), 0.25f);
}

TEST_F(ProgressWindowTest, ShowingAgainReplacesTheWindowAndClosingForgetsIt) {
  SetProgressWindowPercent(0.4f);
  CWndProgressBar* first = GetProgressWindow();
  // The handle is copied now because the second ShowProgressWindow replaces the page that first
  // points to.
  HWND firstWindow = first->GetWindowHandle();
  ShowProgressWindow(nullptr, "second");
  EXPECT_FALSE(IsWindow(firstWindow));
  ASSERT_NE(GetProgressWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(GetProgressWindow()->GetWindowHandle()));
  EXPECT_FLOAT_EQ(GetProgressWindowPercent(), 0.0f);

  CloseProgressWindow();
  EXPECT_EQ(GetProgressWindow(), nullptr);
  // Without a window the getter answers 0, whatever the last value was.
  EXPECT_FLOAT_EQ(GetProgressWindowPercent(), 0.0f);
  // With no window open every operation does nothing.
  SetProgressWindowPercent(0.5f);
  AddProgressWindowPercent(0.5f);
  SetProgressWindowText(u"ignored");
  SetProgressInRange(7730, 50);
  CloseProgressWindow();
  EXPECT_FLOAT_EQ(GetProgressWindowPercent(), 0.0f);
}

}  // namespace

namespace {

TEST(ProgressWindowResources, OpeningAndClosingLeavesNoGdiObjectsBehind) {
  winsim::testing::SetScreen(1920, 1080, 96);
  GetThreadGdiplusManager()->Startup();
  ASSERT_TRUE(GetThreadResourceManager().GetCore().Initialize());
  // A first round makes the per-thread and process-wide helpers.
  ShowProgressWindow(nullptr, "");
  CloseProgressWindow();
  const std::size_t objects = winsim::gdi::LiveGdiObjectCount();
  const std::size_t dcs = winsim::gdi::LiveDcCount();
  for (int round = 0; round < 3; ++round) {
    ShowProgressWindow(nullptr, "");
    SetProgressWindowPercent(0.3f * round);
    SetProgressWindowText(u"round");
  }
  // One close is enough for three openings, since each ShowProgressWindow replaces the window
  // before it.
  CloseProgressWindow();
  EXPECT_EQ(winsim::gdi::LiveGdiObjectCount(), objects);
  EXPECT_EQ(winsim::gdi::LiveDcCount(), dcs);
}

}  // namespace
