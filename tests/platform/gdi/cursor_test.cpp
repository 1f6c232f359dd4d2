// Cursors in screen pictures: a cursor made from two bitmaps that the
// caller deletes at once still draws, over a child window that the screen
// picture composes on its parent, as a person would see the seal cursor
// over the document window.
#include <cstdlib>
#include <filesystem>

#include "gdi_test_support.h"
#include "windows.h"
#include "winsim/gdi_testing.h"
#include "winsim/testing.h"

namespace {

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterPlainClass() {
  WNDCLASSEXW plain{};
  plain.cbSize = sizeof plain;
  plain.lpfnWndProc = PlainProcedure;
  plain.lpszClassName = u"CursorTestWindow";
  RegisterClassExW(&plain);
}

void Fill(HWND window, COLORREF colour, int width, int height) {
  HDC dc = GetDC(window);
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

// 16x16: the left half see-through (white mask, black colour), the right
// half red (black mask, red colour).
HICON MakeHalfRedCursor() {
  std::uint32_t mask[16 * 16];
  std::uint32_t colour[16 * 16];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      mask[y * 16 + x] = x < 8 ? 0xFFFFFFFFu : 0xFF000000u;
      colour[y * 16 + x] = x < 8 ? 0xFF000000u : 0xFFFF0000u;
    }
  HBITMAP maskBitmap = CreateBitmap(16, 16, 1, 32, mask);
  HBITMAP colourBitmap = CreateBitmap(16, 16, 1, 32, colour);
  ICONINFO info{FALSE, 0, 0, maskBitmap, colourBitmap};
  HICON cursor = CreateIconIndirect(&info);
  // As the seal cursor does: the icon keeps its own copies.
  DeleteObject(maskBitmap);
  DeleteObject(colourBitmap);
  return cursor;
}

TEST(CursorPictures, TheCursorDrawsOverAChildWindowAfterItsBitmapsAreDeleted) {
  RegisterPlainClass();
  const std::size_t objectsBefore = winsim::gdi::LiveGdiObjectCount();
  HWND parent = CreateWindowExW(0, u"CursorTestWindow", u"document", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"CursorTestWindow", u"page", WS_CHILD | WS_VISIBLE, 50, 40, 100, 80, parent, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  Fill(parent, RGB(0, 0, 255), 300, 200);
  Fill(child, RGB(0, 255, 0), 100, 80);
  EXPECT_EQ(winsim::gdi::ScreenPixel(230, 230).value(), 0xFF0000FFu) << "the parent";
  EXPECT_EQ(winsim::gdi::ScreenPixel(300, 280).value(), 0xFF00FF00u) << "the child, composed over its parent";

  HICON cursor = MakeHalfRedCursor();
  ASSERT_NE(cursor, nullptr);
  SetCursor(cursor);
  SetCursorPos(260, 250);
  EXPECT_EQ(winsim::gdi::ScreenPixel(260 + 12, 250 + 5).value(), 0xFFFF0000u) << "the cursor's red half";
  EXPECT_EQ(winsim::gdi::ScreenPixel(260 + 3, 250 + 5).value(), 0xFF00FF00u) << "the see-through half shows the child";
  const char* folder = std::getenv("WINSIM_ARTIFACTS");
  if (folder != nullptr) winsim::gdi::SaveScreenPng(std::filesystem::path(folder) / "cursor_over_child.png");

  // GetIconInfo hands out copies; DrawIconEx draws the same picture.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_NE(info.hbmMask, nullptr);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  {
    gdi_test::MemoryCanvas canvas(20, 20);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, 20, 20};
    FillRect(canvas.dc(), &all, white);
    DeleteObject(white);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 2, 2, cursor, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(canvas.dc(), 4, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc(), 14, 4), RGB(255, 0, 0));
  }

  SetCursor(nullptr);
  EXPECT_TRUE(DestroyIcon(cursor));
  DestroyWindow(parent);
  EXPECT_EQ(winsim::gdi::LiveGdiObjectCount(), objectsBefore) << "the icon's copies went with it";
}

TEST(CursorPictures, WindowDcDrawsTheWindowItself) {
  RegisterPlainClass();
  HWND window = CreateWindowExW(0, u"CursorTestWindow", u"popup", WS_POPUP | WS_VISIBLE, 600, 100, 40, 40, nullptr,
                                nullptr, nullptr, nullptr);
  HDC dc = GetWindowDC(window);
  ASSERT_NE(dc, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  const RECT all{0, 0, 40, 40};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(winsim::gdi::ScreenPixel(601, 101).value(), 0xFF0A141Eu);
  DestroyWindow(window);
}

}  // namespace
