// Window rectangles, moving and z-order, coordinate conversion and finding
// the window under a point.
#include <algorithm>

#include "dc_object.h"
#include "log.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"

using winsim::detail::WindowObject;
using winsim::detail::WindowTable;
using winsim::detail::FindWindowLocked;
using winsim::detail::NotAWindow;

namespace {

// Answers where windows lie on the screen, moves and restacks them, and finds the one under a
// point. The table keeps each rectangle in its parent's client coordinates and turns it into
// screen coordinates on request; the conversions here are offsets between client origins.
// Functions that read the table take its non-recursive mutex themselves, so a caller must not
// already hold it. MoveWindow and BringWindowToTop change windows through SetWindowPos, which
// sends its messages after releasing the lock. The plain rectangle helpers touch no shared state.
RECT DesktopRect() {
  const auto screen = winsim::detail::Screen();
  return RECT{0, 0, screen.width, screen.height};
}

// The client area's top-left corner in screen coordinates.
bool ClientOrigin(HWND window, POINT& origin) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  if (window == nullptr || window == table.DesktopLocked()) {
    origin = POINT{0, 0};
    // Null leaves a zero origin but counts as failure, so ClientToScreen and ScreenToClient refuse
    // it. MapWindowPoints, where null means the screen, skips this call for null.
    return window != nullptr;
  }
  const WindowObject* found = table.FindLocked(window);
  if (found == nullptr) return false;
  const RECT client = table.ClientScreenRectLocked(*found);
  origin = POINT{client.left, client.top};
  return true;
}

// The right and bottom edges lie outside: {0,0,10,10} holds (9,9) but not (10,5). Adjacent
// rectangles therefore never both claim a point, and an empty one claims none.
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

extern "C" BOOL PtInRect(const RECT* rect, POINT point) { return rect != nullptr && Contains(*rect, point); }

extern "C" BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

extern "C" BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

extern "C" BOOL IsRectEmpty(const RECT* rect) {
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

extern "C" BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Built in a local, so `out` may be the same rectangle as `a` or `b`. {0,0,10,10} and
  // {5,5,20,20} give {5,5,10,10}; {0,0,10,10} and {20,0,30,10} give left 20 and right 10, which
  // counts as empty and becomes all zeros.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) r = RECT{};
  *out = r;
  return IsRectEmpty(&r) ? FALSE : TRUE;
}

extern "C" BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  // An empty input must not take part in the min and max: joining {0,0,0,0} with {50,50,60,60}
  // would otherwise stretch the result to the origin.
  if (IsRectEmpty(a)) {
    *out = IsRectEmpty(b) ? RECT{} : *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return IsRectEmpty(out) ? FALSE : TRUE;
}

extern "C" BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  // The desktop is answered from the screen size before the ordinary lookup. A null handle falls
  // through to FindWindowLocked, which reports the error.
  if (window != nullptr && window == table.DesktopLocked()) {
    *rect = DesktopRect();
    return TRUE;
  }
  const WindowObject* found = FindWindowLocked(table, window, "GetWindowRect");
  if (found == nullptr) return FALSE;
  *rect = table.ScreenRectLocked(*found);
  return TRUE;
}

extern "C" BOOL GetClientRect(HWND window, LPRECT rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  if (window != nullptr && window == table.DesktopLocked()) {
    *rect = DesktopRect();
    return TRUE;
  }
  const WindowObject* found = FindWindowLocked(table, window, "GetClientRect");
  if (found == nullptr) return FALSE;
  // The table answers in screen coordinates; taking the differences moves the corner to (0,0), so
  // right and bottom are the client width and height.
  const RECT client = table.ClientScreenRectLocked(*found);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

extern "C" BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  // The reverse of finding a client area: the rectangle grows outwards by the frame. With insets
  // of 8, 30, 8 and 8, {0,0,100,100} becomes {-8,-30,108,108}. The unnamed BOOL has no effect on
  // the result.
  const auto frame = winsim::detail::FrameOf(style, exStyle);
  *rect = RECT{rect->left - frame.left, rect->top - frame.top, rect->right + frame.right, rect->bottom + frame.bottom};
  return TRUE;
}

extern "C" BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  bool moved = false;
  bool sized = false;
  RECT client{};
  RECT placed{};
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    WindowObject* found = table.FindLocked(window);
    // The desktop is refused like an unknown handle, because its place is not a stored rectangle
    // that can be changed.
    if (found == nullptr || window == table.DesktopLocked()) {
      NotAWindow(window, "SetWindowPos", "a window that can be placed");
      return FALSE;
    }
    RECT rect = found->rect;
    if ((flags & SWP_NOMOVE) == 0) {
      // Compared with the old corner before it is overwritten, so a call that repeats the current
      // position sends no WM_MOVE.
      moved = x != rect.left || y != rect.top;
      // Moving keeps the size: {10,10,110,60} moved to (20,30) becomes {20,30,120,80}. The size
      // test below can thus still compare with the old width and height.
      rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
      // A negative size becomes zero, which keeps right and bottom from falling before left and
      // top.
      width = std::max(width, 0);
      height = std::max(height, 0);
      sized = width != rect.right - rect.left || height != rect.bottom - rect.top;
      rect.right = rect.left + width;
      rect.bottom = rect.top + height;
    }
    found->rect = rect;
    if ((flags & SWP_NOZORDER) == 0) table.PlaceLocked(window, insertAfter);
    if ((flags & SWP_SHOWWINDOW) != 0) found->style |= WS_VISIBLE;
    // Applied after the show flag, so hiding wins when both are given.
    if ((flags & SWP_HIDEWINDOW) != 0) found->style &= ~WS_VISIBLE;
    // Measured after the new rectangle and style are stored, since the client area is derived from
    // the window object. WM_SIZE must carry the new client size, not the old one.
    const RECT clientScreen = table.ClientScreenRectLocked(*found);
    client = RECT{0, 0, clientScreen.right - clientScreen.left, clientScreen.bottom - clientScreen.top};
    placed = rect;
  }
  // Sent with the lock released: the procedure may call back into functions that take the same
  // mutex, and holding it here would deadlock. The copies in `placed` and `client` are used
  // because `found` may not be touched without the lock.
  if (moved) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(placed.left, placed.top));
  if (sized) SendMessageW(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  // A pure move or z-order change does not invalidate the window; a new size, showing it or a
  // changed frame does, unless SWP_NOREDRAW is given.
  if ((sized || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) != 0) && (flags & SWP_NOREDRAW) == 0)
    InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

extern "C" BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // Null equals HWND_TOP, so without SWP_NOZORDER each move would also raise the window.
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

extern "C" BOOL BringWindowToTop(HWND window) {
  // The zeros are placeholders; the two flags keep them from moving the window to the corner and
  // shrinking it to nothing.
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

extern "C" BOOL ClientToScreen(HWND window, LPPOINT point) {
  POINT origin{};
  // The point is tested first, so a null point fails without a lookup and gets its own wording in
  // the log. For a client origin of (100,50), the point (5,5) becomes (105,55).
  if (point == nullptr || !ClientOrigin(window, origin)) {
    NotAWindow(window, "ClientToScreen", point == nullptr ? "mappable without a point" : "a window");
    return FALSE;
  }
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

extern "C" BOOL ScreenToClient(HWND window, LPPOINT point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(window, origin)) {
    NotAWindow(window, "ScreenToClient", point == nullptr ? "mappable without a point" : "a window");
    return FALSE;
  }
  // The inverse of ClientToScreen: with the origin (100,50), (105,55) becomes (5,5) again.
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

extern "C" int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT fromOrigin{0, 0};
  POINT toOrigin{0, 0};
  // A null window stands for the screen and keeps the zero origin. Both windows are checked before
  // any point changes, so a failure leaves the array as it was.
  if (from != nullptr && !ClientOrigin(from, fromOrigin)) {
    NotAWindow(from, "MapWindowPoints");
    return 0;
  }
  if (to != nullptr && !ClientOrigin(to, toOrigin)) {
    NotAWindow(to, "MapWindowPoints");
    return 0;
  }
  // One offset serves all the points: from origin (100,50) to origin (30,20) it is (70,30), and
  // (5,5) becomes (75,35).
  const LONG dx = fromOrigin.x - toOrigin.x;
  const LONG dy = fromOrigin.y - toOrigin.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Two windows with the same origin give a result of 0, which looks like failure. Clearing the
  // last error lets the caller tell them apart.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {

// The deepest visible descendant of `window` under the screen point; a
// disabled child answers for nothing below it and gives its parent.
HWND DeepestAt(const WindowTable& table, const WindowObject& window, POINT point) {
  // Children are stored topmost first, so the first one that qualifies hides its siblings and ends
  // the search.
  for (const HWND child : window.children) {
    const WindowObject* found = table.FindLocked(child);
    if (found == nullptr || (found->style & WS_VISIBLE) == 0) continue;
    if (!Contains(table.ScreenRectLocked(*found), point)) continue;
    if ((found->style & WS_DISABLED) != 0) return window.handle;
    return DeepestAt(table, *found, point);
  }
  return window.handle;
}

}  // namespace

extern "C" HWND WindowFromPoint(POINT point) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  // The lock is held for the whole walk, so the z-order and the child lists cannot change between
  // the steps.
  for (const HWND top : table.ZOrderLocked()) {
    const WindowObject* found = table.FindLocked(top);
    if (found == nullptr || (found->style & WS_VISIBLE) == 0) continue;
    // Layered windows marked transparent let the mouse through.
    if ((found->exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    if (!Contains(table.ScreenRectLocked(*found), point)) continue;
    if ((found->style & WS_DISABLED) != 0) return nullptr;  // a disabled window takes no input
    return DeepestAt(table, *found, point);
  }
  return nullptr;
}

extern "C" HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = table.FindLocked(parent);
  if (found == nullptr) return nullptr;
  const RECT client = table.ClientScreenRectLocked(*found);
  // Child rectangles are compared in screen coordinates, so the client point is shifted once here.
  const POINT screen{point.x + client.left, point.y + client.top};
  if (!Contains(client, screen)) return nullptr;
  // Looks at direct children only, unlike WindowFromPoint, and returns the first match from the
  // top. A point over none of them belongs to the parent.
  for (const HWND child : found->children) {
    const WindowObject* candidate = table.FindLocked(child);
    if (candidate == nullptr) continue;
    if ((flags & CWP_SKIPINVISIBLE) != 0 && (candidate->style & WS_VISIBLE) == 0) continue;
    if ((flags & CWP_SKIPDISABLED) != 0 && (candidate->style & WS_DISABLED) != 0) continue;
    if ((flags & CWP_SKIPTRANSPARENT) != 0 && (candidate->exStyle & WS_EX_TRANSPARENT) != 0) continue;
    if (Contains(table.ScreenRectLocked(*candidate), screen)) return child;
  }
  return parent;
}

// CWP_ALL is zero, so none of the skip tests applies and hidden or disabled children are found
// too.
extern "C" HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }
