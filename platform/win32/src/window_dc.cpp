// GetWindowDC: a DC for the whole window. Our windows draw their client
// area only (non-client parts are not drawn), so a window DC is a window's
// DC with its origin at the window's corner; for a window whose client area
// is the whole window (the popups the product draws itself) that is exact.
#include "log.h"
#include "win32/user.h"
#include "win32/window.h"

extern "C" HDC GetWindowDC(HWND window) {
  if (window != nullptr && IsWindow(window)) {
    RECT whole{};
    RECT client{};
    GetWindowRect(window, &whole);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    if (origin.x != whole.left || origin.y != whole.top || client.right != whole.right - whole.left ||
        client.bottom != whole.bottom - whole.top)
      winsim::detail::Log().warn("GetWindowDC: the non-client area of {} is not modelled; the DC draws its client area",
                                 static_cast<const void*>(window));
  }
  return GetDC(window);
}
