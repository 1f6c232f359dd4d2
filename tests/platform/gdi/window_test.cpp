/*
 * Draws into real windows and the screen DC, then reads pixels back through the window, through
 * the screen, or from a saved picture. Window coordinates become screen coordinates by adding the
 * window's position. Ordinary windows are painted through GetDC, while layered ones receive their
 * whole content from a memory canvas through UpdateLayeredWindow. Some tests sample the desktop
 * where no window of theirs covers it, to know what should show through or return later.
 */
#include <cstdlib>
#include <filesystem>

#include "atlimage/CImage.h"
#include "gdi_test_support.h"
#include "windows.h"
#include "winsim/gdi_testing.h"

namespace {

using gdi_test::Near;

// WINSIM_ARTIFACTS names the folder for saved pictures; without it they go to the system's
// temporary folder. The folder is created if needed, so callers can write at once.
std::filesystem::path Artifacts() {
  const char* folder = std::getenv("WINSIM_ARTIFACTS");
  std::filesystem::path path = folder != nullptr ? folder : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(path);
  return path;
}

HWND MakeWindow(DWORD exStyle, int x, int y, int width, int height) {
  // A popup without border or caption has a client area as large as the window, so client and
  // window coordinates agree.
  return CreateWindowExW(exStyle, u"GdiTestWindow", u"gdi", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                         nullptr, nullptr, nullptr);
}

TEST(WindowDrawing, PaintsIntoTheWindowAndShowsOnTheScreen) {
  HWND window = MakeWindow(0, 100, 80, 320, 160);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH frame = CreateSolidBrush(RGB(200, 30, 30));
  const RECT all{0, 0, 320, 160};
  FillRect(dc, &all, white);
  FrameRect(dc, &all, frame);
  HFONT font = CreateFontW(-28, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, u"微软雅黑");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(20, 20, 120));
  RECT textBox{0, 0, 320, 100};
  DrawTextW(dc, u"电子签章 Electronic Seal", -1, &textBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // A picture with alpha drawn through CImage, as the toolkit draws seals.
  CImage seal;
  ASSERT_TRUE(seal.Create(60, 40, 32, CImage::createAlphaChannel));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      auto* p = static_cast<std::uint8_t*>(seal.GetPixelAddress(x, y));
      // The test is for a filled disc of radius 18 around (30, 20), not just its outline.
      const bool ring = (x - 30) * (x - 30) + (y - 20) * (y - 20) < 18 * 18;
      p[0] = 0;
      p[1] = 0;
      p[2] = ring ? 220 : 0;
      p[3] = ring ? 220 : 0;  // premultiplied
    }
  }
  // Drawn at (240, 105), the disc's centre falls on (270, 125), the point checked below.
  ASSERT_TRUE(seal.Draw(dc, 240, 105));
  SelectObject(dc, old);
  EXPECT_EQ(ReleaseDC(window, dc), 1);

  // The top byte is masked off, so only colour is compared here.
  EXPECT_EQ(winsim::gdi::WindowPixel(window, 5, 5).value() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(winsim::gdi::WindowPixel(window, 0, 0).value() & 0xFFFFFF, 0xC81E1Eu);
  // Red becomes 220 + 255 * 35 / 255 = 255, and green and blue become 35, which is 0x23.
  EXPECT_TRUE(Near(winsim::gdi::WindowPixel(window, 270, 125).value() | 0xFF000000u, 0xFFFF2323, 3));  // 220 red at alpha 220 over white
  // The window is 320 wide, so x = 320 is the first column outside it and yields no value.
  EXPECT_FALSE(winsim::gdi::WindowPixel(window, 320, 0).has_value());

  // The screen shows the window at its place over the desktop.
  EXPECT_EQ(winsim::gdi::ScreenPixel(105, 85).value(), 0xFFFFFFFFu);
  EXPECT_EQ(winsim::gdi::ScreenPixel(100 + 270, 80 + 125), winsim::gdi::WindowPixel(window, 270, 125).value() | 0xFF000000u);
  // Sampled at (50, 50), outside the window. The check after DestroyWindow expects this same
  // colour where the window stood, so it relies on both desktop points looking alike.
  const std::uint32_t desktop = winsim::gdi::ScreenPixel(50, 50).value();

  const auto path = Artifacts() / "gdi_window.png";
  ASSERT_TRUE(winsim::gdi::SaveWindowPng(window, path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);

  // The saved picture reads back with the window's pixels.
  CImage saved;
  const std::u16string wide = path.u16string();
  ASSERT_EQ(saved.Load(reinterpret_cast<LPCWSTR>(wide.c_str())), S_OK);
  EXPECT_EQ(saved.GetWidth(), 320);
  EXPECT_EQ(saved.GetPixel(0, 0), RGB(200, 30, 30));
  EXPECT_EQ(saved.GetPixel(5, 5), RGB(255, 255, 255));

  DestroyWindow(window);
  EXPECT_EQ(winsim::gdi::ScreenPixel(105, 85).value(), desktop);
  DeleteObject(font);
  DeleteObject(white);
  DeleteObject(frame);
}

TEST(LayeredWindow, UpdateLayeredWindowBlendsPerPixelAlphaOverTheDesktop) {
  HWND window = MakeWindow(WS_EX_LAYERED, 0, 0, 10, 10);
  ASSERT_NE(window, nullptr);
  HDC screen = GetDC(nullptr);
  // Read before the update, while the window is still 10x10 in the corner. This point will lie
  // under the window once it has moved.
  const std::uint32_t desktop = winsim::gdi::ScreenPixel(500, 300).value();
  gdi_test::MemoryCanvas content(200, 100, 32, false);
  content.Fill(0x00000000);
  for (int y = 0; y < 100; ++y) {
    for (int x = 100; x < 200; ++x) content.Set(x, y, 0x80800000);  // half red, premultiplied
  }
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 50; ++x) content.Set(x, y, 0xFF00FF00);  // opaque green
  }
  // UpdateLayeredWindow moves and resizes the window as well as filling it, so its right edge
  // becomes 400 + 200 = 600.
  POINT at{400, 250};
  SIZE size{200, 100};
  POINT origin{0, 0};
  // A constant alpha of 255 leaves the blending to each pixel's own alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(window, screen, &at, &size, content.dc(), &origin, 0, &blend, ULW_ALPHA));
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 400);
  EXPECT_EQ(rect.right, 600);

  EXPECT_EQ(winsim::gdi::ScreenPixel(410, 260).value(), 0xFF00FF00u);
  EXPECT_EQ(winsim::gdi::ScreenPixel(470, 260).value(), desktop);  // transparent part
  const std::uint32_t d = desktop;
  // The desktop shows through at 255 - 128 = 127 parts of 255, and adding 127 rounds the division:
  // 200 gives 25527 / 255 = 100.
  const auto half = [](std::uint32_t c) { return (c * 127 + 127) / 255; };
  const std::uint32_t expected = 0xFF000000u | (std::min<std::uint32_t>(255, 0x80 + half((d >> 16) & 0xFF)) << 16) |
                                 (half((d >> 8) & 0xFF) << 8) | half(d & 0xFF);
  // Screen (550, 300) is content (150, 50), in the half-red part; (410, 260) and (470, 260) above
  // are content (10, 10) and (70, 10).
  EXPECT_TRUE(Near(winsim::gdi::ScreenPixel(550, 300).value(), expected, 2));
  EXPECT_TRUE(winsim::gdi::SaveScreenPng(Artifacts() / "gdi_screen_layered.png"));
  ReleaseDC(nullptr, screen);
  DestroyWindow(window);
}

TEST(LayeredWindow, ASourceSmallerThanTheWindowLeavesTheRestTransparent) {
  HWND window = MakeWindow(WS_EX_LAYERED, 0, 0, 10, 10);
  gdi_test::MemoryCanvas content(4, 4);
  content.Fill(0xFF0000FF);
  POINT at{10, 10};
  SIZE size{8, 8};
  // Starting at (2, 2) in a 4x4 source leaves a 2x2 piece for the 8x8 window. Window pixel (1, 1)
  // takes the last source pixel, and (2, 2) has none and stays fully transparent.
  POINT origin{2, 2};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, &at, &size, content.dc(), &origin, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(winsim::gdi::WindowPixel(window, 1, 1).value(), 0xFF0000FFu);
  EXPECT_EQ(winsim::gdi::WindowPixel(window, 2, 2).value(), 0u);
  DestroyWindow(window);
}

TEST(ScreenDc, DrawsOnTheDesktopUnderTheWindows) {
  HDC screen = GetDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const RECT spot{1900, 1060, 1910, 1070};
  FillRect(screen, &spot, brush);
  EXPECT_EQ(GetPixel(screen, 1905, 1065), RGB(1, 2, 3));
  // GetPixel returns a COLORREF with red in the lowest byte, while ScreenPixel has red above green
  // and blue, so the same colour is written in two ways.
  EXPECT_EQ(winsim::gdi::ScreenPixel(1905, 1065).value(), 0xFF010203u);
  ReleaseDC(nullptr, screen);
  DeleteObject(brush);
}

}  // namespace

namespace {

TEST(ScreenCapture, BlitFromTheDesktopCapturesTheWindowsOnIt) {
  HWND window = MakeWindow(0, 300, 300, 50, 50);
  HDC dc = GetDC(window);
  HBRUSH brush = CreateSolidBrush(RGB(9, 99, 199));
  const RECT all{0, 0, 50, 50};
  FillRect(dc, &all, brush);
  ReleaseDC(window, dc);
  // What a page does to look free-standing: snapshot the desktop.
  HDC desktop = GetDC(GetDesktopWindow());
  HDC snapshot = CreateCompatibleDC(desktop);
  // The bitmap is made compatible with the desktop, not the snapshot DC, because a new memory DC
  // holds a monochrome bitmap and would yield another one.
  HBITMAP bitmap = CreateCompatibleBitmap(desktop, GetDeviceCaps(desktop, HORZRES), GetDeviceCaps(desktop, VERTRES));
  HGDIOBJ old = SelectObject(snapshot, bitmap);
  ASSERT_TRUE(BitBlt(snapshot, 0, 0, 1920, 1080, desktop, 0, 0, SRCCOPY | CAPTUREBLT));
  EXPECT_EQ(GetPixel(snapshot, 310, 310), RGB(9, 99, 199));
  const std::uint32_t shown = winsim::gdi::ScreenPixel(10, 10).value();
  // RGB keeps the low byte of each argument, so the shifted values need no masking.
  EXPECT_EQ(GetPixel(snapshot, 10, 10), RGB(shown >> 16, shown >> 8, shown));
  ReleaseDC(GetDesktopWindow(), desktop);
  // The bitmap is deselected before it is deleted, and the DC goes after it.
  SelectObject(snapshot, old);
  DeleteObject(bitmap);
  DeleteDC(snapshot);
  DeleteObject(brush);
  DestroyWindow(window);
}

}  // namespace

namespace {

// A frame picture stretched as a nine-grid with GDI+ (corners kept, edges and
// centre stretched), the way the toolkit draws its progress window.
TEST(GdiplusWindow, NineGridFrameAndTextDrawnIntoAWindow) {
  // GDI+ must be running before any of its objects exist. The block below ends the lifetime of the
  // bitmap and the graphics before GdiplusShutdown.
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  {
    // 12x12 frame: 4-pixel dark-blue border, light centre.
    Gdiplus::Bitmap frame(12, 12);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        const bool border = x < 4 || y < 4 || x >= 8 || y >= 8;
        frame.SetPixel(x, y, border ? Gdiplus::Color(255, 20, 40, 120) : Gdiplus::Color(255, 230, 236, 250));
      }
    }
    HWND window = MakeWindow(0, 600, 400, 300, 120);
    HDC dc = GetDC(window);
    {
      // The inner scope destroys the Graphics before plain GDI draws text on the same DC, so the
      // frame is finished by then.
      Gdiplus::Graphics graphics(dc);
      // Nearest neighbour does not mix border and centre colours when stretching, which lets the
      // checks below compare exact values.
      graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
      graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
      const int sizes[3] = {4, 4, 4};
      // The corners keep 4 pixels and the middle takes the rest: 4 + 292 + 4 = 300 across and 4 +
      // 112 + 4 = 120 down.
      const int dest[3] = {4, 300 - 8, 4};
      const int destH[3] = {4, 120 - 8, 4};
      int dy = 0;
      for (int row = 0; row < 3; ++row) {
        int dx = 0;
        for (int column = 0; column < 3; ++column) {
          // Each 4x4 cell of the frame goes to its own target cell; dx and dy hold the sum of the
          // sizes already placed.
          graphics.DrawImage(&frame, Gdiplus::Rect(dx, dy, dest[column], destH[row]), column * 4, row * 4,
                             sizes[column], sizes[row], Gdiplus::UnitPixel, nullptr);
          dx += dest[column];
        }
        dy += destH[row];
      }
    }
    HFONT font = CreateFontW(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, u"黑体");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(20, 40, 120));
    RECT box{0, 0, 300, 120};
    DrawTextW(dc, u"正在签章，请稍候…", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(window, dc);

    EXPECT_EQ(winsim::gdi::WindowPixel(window, 1, 1).value(), 0xFF142878u);      // corner
    EXPECT_EQ(winsim::gdi::WindowPixel(window, 150, 2).value(), 0xFF142878u);    // top edge, stretched
    EXPECT_EQ(winsim::gdi::WindowPixel(window, 298, 118).value(), 0xFF142878u);  // far corner
    EXPECT_EQ(winsim::gdi::WindowPixel(window, 10, 10).value(), 0xFFE6ECFAu);    // centre
    EXPECT_TRUE(winsim::gdi::SaveWindowPng(window, Artifacts() / "gdi_ninegrid_window.png"));
    DestroyWindow(window);
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace
