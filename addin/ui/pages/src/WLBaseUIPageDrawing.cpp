// The page's drawing: the desktop snapshot, the double-buffered paint, the
// joined redraw requests and the display scale.
#include "ui/pages/WLBaseUIPage.h"

#include <gdi/gdi.h>

// Draws the page's node tree into dc, which OnPaint passes as its off-screen buffer already
// holding the desktop background. A page that overrides this draws over that background.
std::int32_t CWLBaseUIPage::DrawScene(HDC dc) {
  Visit(dc);
  return 0;
}

// A bitmap cannot be deleted while it is selected into a DC, so the earlier object is put back
// first, then the DC goes, then the bitmap. The fields are nulled on the way, which makes repeated
// calls harmless.
void CWLBaseUIPage::ReleaseSnapshot() {
  if (snapshotDC != nullptr) {
    if (snapshotPrevious != nullptr) SelectObject(snapshotDC, snapshotPrevious);
    snapshotPrevious = nullptr;
    DeleteDC(snapshotDC);
    snapshotDC = nullptr;
  }
  if (snapshotBitmap != nullptr) {
    DeleteObject(snapshotBitmap);
    snapshotBitmap = nullptr;
  }
}

// WM_SHOWWINDOW arrives before the window becomes visible, so the copy shows what lies behind it.
// CAPTUREBLT brings in other layered windows too. The old snapshot is dropped first, or each
// showing would leak a DC and a bitmap.
void CWLBaseUIPage::OnShowWindow() {
  ReleaseSnapshot();
  HWND desktop = GetDesktopWindow();
  HDC screen = GetDC(desktop);
  const int width = GetDeviceCaps(screen, HORZRES);
  const int height = GetDeviceCaps(screen, VERTRES);
  snapshotDC = CreateCompatibleDC(screen);
  snapshotBitmap = CreateCompatibleBitmap(screen, width, height);
  snapshotPrevious = SelectObject(snapshotDC, snapshotBitmap);
  BitBlt(snapshotDC, 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
  ReleaseDC(desktop, screen);
}

void CWLBaseUIPage::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT bounds{};
  GetWindowRect(window, &bounds);
  // The buffer is the window's size: what lies outside the window is clipped
  // away anyway, and a screen-sized one cleared at every paint cost more
  // than the drawing (a progress step repaints at once).
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP buffer = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ previous = SelectObject(memory, buffer);
  if (snapshotDC != nullptr) {
    // The snapshot is in screen coordinates: a window at (300, 200) takes its background from
    // (300, 200) and puts it at the buffer's (0, 0).
    BitBlt(memory, 0, 0, width, height, snapshotDC, bounds.left, bounds.top, SRCCOPY);
  }
  DrawScene(memory);
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  // The buffer has to be deselected before it can be deleted.
  SelectObject(memory, previous);
  DeleteObject(buffer);
  DeleteDC(memory);
  EndPaint(window, &paint);
}

// Only queues the area; nothing is painted until FlushRedraw. A null area stands for the whole
// client area, or an empty rectangle while there is no window.
void CWLBaseUIPage::Invalidate(const RectF* area) {
  redrawPending = true;
  if (area != nullptr) {
    dirtyRects.push_back(*area);
    return;
  }
  RECT client{};
  if (window != nullptr) GetClientRect(window, &client);
  dirtyRects.push_back(RectF(client));
}

// Joins the queued areas into one region, so several requests cost a single paint. The flag and
// the queue are emptied before RedrawWindow because RDW_UPDATENOW runs OnPaint inside that call;
// an Invalidate made while drawing then waits for the next flush.
void CWLBaseUIPage::FlushRedraw() {
  if (!redrawPending) return;
  redrawPending = false;
  if (dirtyRects.empty()) return;
  HRGN region = nullptr;
  while (!dirtyRects.empty()) {
    const RectF area = dirtyRects.front();
    dirtyRects.pop_front();
    HRGN part = CreateRectRgn(static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
                               static_cast<int>(area.bottom));
    if (region == nullptr) {
      region = part;
    } else {
      CombineRgn(region, region, part, RGN_OR);
      DeleteObject(part);
    }
  }
  if (window != nullptr) RedrawWindow(window, nullptr, region, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // RedrawWindow does not take over the region, so it is freed here.
  DeleteObject(region);
}

float CWLBaseUIPage::GetScale(std::int32_t axis) { return axis == 0 || axis == 1 ? screenScale : 1.0f; }

bool CWLBaseUIPage::GetControlRect(HWND control, RECT& out) const {
  auto it = controlRects.find(control);
  if (it == controlRects.end()) return false;
  out = it->second;
  return true;
}

// Measures the screen height against 1080 lines and never enlarges: 720 lines give about 0.67,
// while 1440 give 1.33, cut to 1. It runs once per page; until then GetScale answers 1.
void CWLBaseUIPage::ComputeScreenScale() {
  if (screenScaleKnown) return;
  HDC screen = GetDC(nullptr);
  float s = static_cast<float>(GetDeviceCaps(screen, VERTRES) / 1080.0);
  ReleaseDC(nullptr, screen);
  if (s > 1.0f) s = 1.0f;
  screenScale = s;
  screenScaleKnown = true;
  SetScale(s);
}

void CWLBaseUIPage::CenterOnScreen() {
  HDC screen = GetDC(nullptr);
  const int screenWidth = GetDeviceCaps(screen, HORZRES);
  const int screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  RECT bounds{};
  GetWindowRect(window, &bounds);
  const int w = bounds.right - bounds.left;
  const int h = bounds.bottom - bounds.top;
  // The window keeps its size and only the position counts with the scaled one. At 1280 by 720, a
  // 600 by 300 window is treated as 400 by 200 and placed at (440, 260).
  SetWindowPos(window, nullptr, static_cast<int>((screenWidth - w * screenScale) / 2.0),
               static_cast<int>((screenHeight - h * screenScale) / 2.0), w, h, SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Stores the control's unscaled rectangle, relative to the page's corner, for GetControlRect, then
// shrinks position and size together. At scale 0.5 a control at (100, 40) sized 200 by 30 moves to
// (50, 20) sized 100 by 15. Call it once per control: a second call would start from the shrunken
// rectangle.
void CWLBaseUIPage::ScaleControl(HWND control) {
  const float s = GetScale(0);
  RECT page{};
  RECT r{};
  GetWindowRect(window, &page);
  GetWindowRect(control, &r);
  OffsetRect(&r, -page.left, -page.top);
  controlRects[control] = r;
  const float w = static_cast<float>(r.right - r.left);
  const float h = static_cast<float>(r.bottom - r.top);
  const int left = static_cast<int>(r.left * s);
  const int top = static_cast<int>(r.top * s);
  const int right = static_cast<int>(left + w * s);
  const int bottom = static_cast<int>(top + h * s);
  MoveWindow(control, left, top, right - left, bottom - top, TRUE);
}

void CWLBaseUIPage::ScaleItem(int id) { ScaleControl(GetDlgItem(window, id)); }
