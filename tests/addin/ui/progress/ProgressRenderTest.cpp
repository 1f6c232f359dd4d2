// The progress window as a person sees it: rendered on the virtual screen at
// 0 %, 52 % and 100 %, saved as pictures and checked by sampled pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <filesystem>

#include <gdi/gdi.h>

#include "test_environment.h"
#include "ui/controls/WLScale9Image.h"
#include "ui/progress/ProgressWindow.h"
#include "ui/progress/WndProgressBar.h"
#include "ui/resources/ResourceManager.h"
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
    // A known desktop, so that what the window leaves uncovered is known.
    HDC screen = GetDC(nullptr);
    PaintDesktop(screen);
    ReleaseDC(nullptr, screen);

    ShowProgressWindow(nullptr, "");
    ASSERT_NE(GetProgressWindow(), nullptr);
    window = GetProgressWindow()->GetWindowHandle();
    winsim::testing::PumpMessages();
    SetProgressWindowText(u"正在加盖印章...");

    RECT placeholder{};
    GetWindowRect(GetDlgItem(window, CWndProgressBar::kBarPlaceholderId), &placeholder);
    GetWindowRect(window, &page);
    barLeft = placeholder.left - page.left;
    barTop = placeholder.top - page.top;
    barWidth = placeholder.right - placeholder.left;
    barHeight = placeholder.bottom - placeholder.top;
  }
  void TearDown() override { CloseProgressWindow(); }

  virtual void PaintDesktop(HDC screen) {
    const RECT all{0, 0, 1920, 1080};
    HBRUSH brush = CreateSolidBrush(kDesktop);
    FillRect(screen, &all, brush);
    DeleteObject(brush);
  }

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
  RECT page{};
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

// At 52 % the fill ends inside a pixel. The rounded end's pieces are drawn
// at fractional sizes; sampled with tile wrap they would bring their opposite
// edge into that pixel, a tinted column past the end. Clamped, the first pixel
// past the fill is the track with at most a trace of the fill.
TEST_F(ProgressRenderTest, TheFillEndsWithoutAColumnPastItsRoundedEnd) {
  Render(0.52f, "progress-52-end.png");
  const int row = barTop + barHeight / 2;
  const std::uint32_t fill = BarPixel(0.3f);
  const std::uint32_t track = BarPixel(0.8f);
  const auto near = [](std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d > tolerance || d < -tolerance) return false;
    }
    return true;
  };
  // The end cap's colour differs from the middle's by a step of rounding.
  int x = barLeft + static_cast<int>(barWidth * 0.45f);
  while (x < barLeft + barWidth && near(Pixel(x, row), fill, 4)) ++x;
  ASSERT_LT(x, barLeft + static_cast<int>(barWidth * 0.6f)) << "the fill runs past 52 %";
  EXPECT_TRUE(near(Pixel(x, row), track, 16)) << std::hex << Pixel(x, row) << " past the end, track " << track;
  EXPECT_EQ(Pixel(x + 1, row), track);
}

TEST_F(ProgressRenderTest, EveryPercentChangePaintsBeforeItReturns) {
  SetProgressWindowPercent(0.0f);
  const std::uint32_t empty = BarPixel(0.5f);
  SetProgressWindowPercent(0.9f);  // no message loop between the change and the check
  EXPECT_NE(BarPixel(0.5f), empty);
}

// A white document page with faint rules under the window: light enough for
// the window's texts, and different at every point, so the background the
// window copies from the screen shows whether it came from the right place.
std::uint32_t DocumentPixel(int x, int y) {
  const std::uint32_t r = 255 - static_cast<std::uint32_t>((x * 7 + y) % 13);
  const std::uint32_t b = 255 - static_cast<std::uint32_t>((y * 5 + x) % 11);
  return 0xFF000000u | (r << 16) | (0xFFu << 8) | b;
}

// Text of the window's green over white (49, 202, 132 blended with white).
bool IsTextInk(std::uint32_t pixel) {
  const int r = static_cast<int>((pixel >> 16) & 0xFF);
  const int g = static_cast<int>((pixel >> 8) & 0xFF);
  const int b = static_cast<int>(pixel & 0xFF);
  return g - r > 30 && g - b > 15;
}

class ProgressOverDocumentTest : public ProgressRenderTest {
 protected:
  void PaintDesktop(HDC screen) override {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1920;
    info.bmiHeader.biHeight = -1080;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP document = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < 1080; ++y) {
      for (int x = 0; x < 1920; ++x) pixels[y * 1920 + x] = DocumentPixel(x, y);
    }
    HGDIOBJ previous = SelectObject(memory, document);
    BitBlt(screen, 0, 0, 1920, 1080, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(document);
    DeleteDC(memory);
  }

  // How many pixels of the text's green lie in the window's rectangle.
  int InkIn(int left, int top, int right, int bottom) const {
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) ink += IsTextInk(Pixel(x, y)) ? 1 : 0;
    }
    return ink;
  }
};

TEST_F(ProgressOverDocumentTest, TheUncoveredWindowShowsTheDocumentUnderIt) {
  Render(0.52f, "progress-document-52.png");
  const int width = page.right - page.left;
  const int height = page.bottom - page.top;
  // Points the bar and the texts leave uncovered, where the window's own
  // coordinates give another document pixel than the screen's.
  const std::pair<int, int> points[] = {{2, 2}, {width - 3, 2}, {2, height - 3}, {width - 3, height - 3},
                                        {width / 2, 3}};
  for (const auto& [x, y] : points) {
    ASSERT_NE(DocumentPixel(x, y), DocumentPixel(page.left + x, page.top + y)) << "the sample tells nothing";
    EXPECT_EQ(Pixel(x, y), DocumentPixel(page.left + x, page.top + y)) << x << "," << y;
  }
}

TEST_F(ProgressOverDocumentTest, PercentageAndStatusAreDrawnWhereTheyBelong) {
  const int barRight = barLeft + barWidth;
  const int barBottom = barTop + barHeight;
  const int barCentre = barLeft + barWidth / 2;
  const int width = page.right - page.left;
  const int height = page.bottom - page.top;

  Render(0.0f, "progress-document-0.png");
  // The percentage: right of the bar, on the bar's rows.
  const int percentInk = InkIn(barRight + 2, barTop, std::min(width, barRight + 140), barBottom);
  EXPECT_GT(percentInk, 15);
  // The status line: under the bar, around its middle.
  const int statusInk = InkIn(barCentre - 100, barBottom + 2, barCentre + 100, std::min(height, barBottom + 60));
  EXPECT_GT(statusInk, 30);
  // No text above the bar or left of it.
  EXPECT_EQ(InkIn(0, 0, width, barTop - 1), 0);
  EXPECT_EQ(InkIn(0, barTop, barLeft - 1, barBottom), 0);

  // The percentage follows the value: its pixels change, the status's do not.
  std::vector<std::uint32_t> before;
  for (int x = barRight + 2; x < std::min(width, barRight + 140); ++x) before.push_back(Pixel(x, barTop + barHeight / 2));
  Render(0.52f, "progress-document-52.png");
  std::vector<std::uint32_t> after;
  for (int x = barRight + 2; x < std::min(width, barRight + 140); ++x) after.push_back(Pixel(x, barTop + barHeight / 2));
  EXPECT_NE(before, after);
  EXPECT_EQ(InkIn(barCentre - 100, barBottom + 2, barCentre + 100, std::min(height, barBottom + 60)), statusInk);
}

}  // namespace
