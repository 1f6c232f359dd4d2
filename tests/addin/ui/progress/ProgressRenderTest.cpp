// The progress window as a person sees it: rendered on the virtual screen at
// 0 %, 52 % and 100 %, saved as pictures and checked by sampled pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <gdi/gdi.h>

#include "test_environment.h"
#include "host/ResourceManager.h"
#include "ui/controls/WLScale9Image.h"
#include "ui/progress/ProgressWindow.h"
#include "ui/progress/WndProgressBar.h"
#include "ui/text/GdiplusManager.h"
#include "winsim/gdi_testing.h"
#include "winsim/testing.h"

namespace {

constexpr COLORREF kDesktop = RGB(40, 60, 90);

std::filesystem::path ArtifactFolder() {
  const char* folder = std::getenv("WINSIM_ARTIFACTS");
  std::filesystem::path path = folder != nullptr && *folder != '\0' ? std::filesystem::path(folder)
                                                                    : winsim::testing::Sandbox() / "artifacts";
  std::filesystem::create_directories(path);
  return path;
}

class ProgressRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsim::testing::SetScreen(1920, 1080, 96);
    GetThreadGdiplusManager()->Startup();
    ASSERT_TRUE(GetThreadResourceManager().GetCore().Initialize());
    // A plain desktop, so that what the window leaves uncovered is known.
    HDC screen = GetDC(nullptr);
    const RECT all{0, 0, 1920, 1080};
    HBRUSH brush = CreateSolidBrush(kDesktop);
    FillRect(screen, &all, brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, screen);

    ShowProgressWindow(nullptr, "");
    ASSERT_NE(GetProgressWindow(), nullptr);
    window = GetProgressWindow()->GetWindowHandle();
    winsim::testing::PumpMessages();
    SetProgressWindowText(u"正在加盖印章...");

    RECT placeholder{};
    RECT page{};
    GetWindowRect(GetDlgItem(window, CWndProgressBar::kBarPlaceholderId), &placeholder);
    GetWindowRect(window, &page);
    barLeft = placeholder.left - page.left;
    barTop = placeholder.top - page.top;
    barWidth = placeholder.right - placeholder.left;
    barHeight = placeholder.bottom - placeholder.top;
  }
  void TearDown() override { CloseProgressWindow(); }

  std::uint32_t Pixel(int x, int y) const { return winsim::gdi::WindowPixel(window, x, y).value_or(0xDEADBEEF); }
  // A point a given share of the way along the bar, on its middle row.
  std::uint32_t BarPixel(float share) const {
    return Pixel(barLeft + static_cast<int>(barWidth * share), barTop + barHeight / 2);
  }

  void Render(float fraction, const char* file) {
    SetProgressWindowPercent(fraction);
    ASSERT_TRUE(winsim::gdi::SaveWindowPng(window, ArtifactFolder() / file));
  }

  HWND window = nullptr;
  int barLeft = 0;
  int barTop = 0;
  int barWidth = 0;
  int barHeight = 0;
};

TEST_F(ProgressRenderTest, BarFillsFromLeftToRight) {
  ASSERT_GT(barWidth, 100);
  const std::uint32_t desktop = 0xFF000000u | (GetRValue(kDesktop) << 16) | (GetGValue(kDesktop) << 8) |
                                GetBValue(kDesktop);

  Render(0.0f, "progress-0.png");
  const std::uint32_t emptyStart = BarPixel(0.02f);
  const std::uint32_t emptyMiddle = BarPixel(0.3f);
  const std::uint32_t emptyEnd = BarPixel(0.8f);
  // The window's uncovered corner shows the desktop that was underneath.
  EXPECT_EQ(Pixel(2, 2), desktop);
  // Empty: the frame's track everywhere, no sliver of the fill at the start.
  EXPECT_NE(emptyMiddle, desktop);
  EXPECT_EQ(emptyStart, emptyMiddle);
  EXPECT_EQ(emptyEnd, emptyMiddle);

  Render(0.52f, "progress-52.png");
  const std::uint32_t filled = BarPixel(0.3f);
  EXPECT_NE(filled, emptyMiddle);
  EXPECT_EQ(BarPixel(0.02f), filled);
  EXPECT_EQ(BarPixel(0.45f), filled);
  EXPECT_EQ(BarPixel(0.8f), emptyEnd);

  Render(1.0f, "progress-100.png");
  EXPECT_EQ(BarPixel(0.3f), filled);
  EXPECT_EQ(BarPixel(0.8f), filled);
}

TEST_F(ProgressRenderTest, EveryPercentChangePaintsBeforeItReturns) {
  SetProgressWindowPercent(0.0f);
  const std::uint32_t empty = BarPixel(0.5f);
  SetProgressWindowPercent(0.9f);  // no message loop between the change and the check
  EXPECT_NE(BarPixel(0.5f), empty);
}

}  // namespace
