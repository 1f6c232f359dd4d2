// Layered windows' attributes, and what the drawing layer sees of windows.
#include "log.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"
#include "winsim/internal/windows_view.h"

using winsim::detail::WindowObject;
using winsim::detail::WindowTable;

extern "C" BOOL SetLayeredWindowAttributes(HWND window, COLORREF colorKey, BYTE alpha, DWORD flags) {
  bool layered = false;
  // The lambda returns nothing, so a window without WS_EX_LAYERED is reported through layered, and
  // its error is set once WithWindow has returned.
  if (!winsim::detail::WithWindow(window, "SetLayeredWindowAttributes", [&](WindowObject& found) {
        layered = (found.exStyle & WS_EX_LAYERED) != 0;
        if (!layered) return;
        // A call without LWA_COLORKEY keeps the stored colour, but one without LWA_ALPHA resets
        // alpha to 255. The flags are replaced, not merged: alpha 128 followed by a call with
        // LWA_COLORKEY alone leaves 255 and only the colour key flag.
        if ((flags & LWA_COLORKEY) != 0) found.layered.colorKey = colorKey;
        found.layered.alpha = (flags & LWA_ALPHA) != 0 ? alpha : 255;
        found.layered.flags = flags;
      })) {
    return FALSE;
  }
  if (!layered) {
    winsim::detail::Log().warn("SetLayeredWindowAttributes: the window has no WS_EX_LAYERED");
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null rectangle invalidates the whole client area, since new attributes affect all of it.
  InvalidateRect(window, nullptr, FALSE);
  return TRUE;
}

extern "C" BOOL GetLayeredWindowAttributes(HWND window, COLORREF* colorKey, BYTE* alpha, DWORD* flags) {
  bool known = false;
  winsim::detail::WithWindowLocked(window, [&](WindowObject& found) {
    // Flags of 0 count as no attributes set, even when a call stored that 0. The output parameters
    // are then left untouched.
    if ((found.exStyle & WS_EX_LAYERED) == 0 || found.layered.flags == 0) return;
    known = true;
    if (colorKey != nullptr) *colorKey = found.layered.colorKey;
    if (alpha != nullptr) *alpha = found.layered.alpha;
    if (flags != nullptr) *flags = found.layered.flags;
  });
  if (!known) SetLastError(ERROR_INVALID_PARAMETER);
  return known ? TRUE : FALSE;
}

namespace winsim::internal {

namespace {

// Works in two stages with one lock each: under the table lock it copies the slot pointer and the
// client size, then under the slot's own lock it runs the callback. Slow drawing therefore does
// not hold up the window table, and the shared pointer keeps the surface alive if the window is
// destroyed in between.
bool WithSurface(HWND window, bool resize, const std::function<void(WindowSurface&)>& use) {
  std::shared_ptr<winsim::detail::WindowSurfaceSlot> slot;
  int width = 0;
  int height = 0;
  bool layered = false;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    const WindowObject* found = table.FindLocked(window);
    // The desktop is refused just like an unknown window.
    if (found == nullptr || window == table.DesktopLocked()) return false;
    slot = found->surface;
    const RECT client = table.ClientScreenRectLocked(*found);
    width = client.right - client.left;
    height = client.bottom - client.top;
    layered = (found->exStyle & WS_EX_LAYERED) != 0;
  }
  std::lock_guard lock(slot->mutex);
  WindowSurface& surface = slot->surface;
  // A change of size discards the old picture: going from 100x50 to 200x50 leaves 10000 zero
  // pixels, with nothing carried over.
  if (resize && (surface.width != width || surface.height != height)) {
    surface.width = width;
    surface.height = height;
    surface.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  // This can only clear the flag. Losing WS_EX_LAYERED drops it, but gaining the style does not
  // set it here.
  surface.layered = surface.layered && layered;
  use(surface);
  return true;
}

}  // namespace

bool WithWindowSurface(HWND window, const std::function<void(WindowSurface&)>& use) {
  return WithSurface(window, true, use);
}

// The surface may still have an earlier size than the window, so the callback must go by the
// surface's own width and height.
bool WithWindowSurfaceAsIs(HWND window, const std::function<void(WindowSurface&)>& use) {
  return WithSurface(window, false, use);
}

std::vector<TopLevelWindowView> TopLevelWindowsInZOrder() {
  std::vector<TopLevelWindowView> views;
  auto& table = WindowTable::Instance();
  // Held for the whole loop, so that order, rectangles and attributes all belong to the same
  // moment. The caller gets copies.
  std::lock_guard lock(table.Mutex());
  for (const HWND handle : table.ZOrderLocked()) {
    const WindowObject* found = table.FindLocked(handle);
    if (found == nullptr) continue;
    TopLevelWindowView view;
    view.window = handle;
    view.screenRect = table.ScreenRectLocked(*found);
    view.clientScreen = table.ClientScreenRectLocked(*found);
    view.visible = (found->style & WS_VISIBLE) != 0;
    view.layered = (found->exStyle & WS_EX_LAYERED) != 0;
    // Alpha is normalised to 255 when LWA_ALPHA is not set, whereas colorKey below is copied as
    // stored; readers must check layeredFlags for LWA_COLORKEY before using it.
    view.alpha = found->layered.flags & LWA_ALPHA ? found->layered.alpha : 255;
    view.colorKey = found->layered.colorKey;
    view.layeredFlags = found->layered.flags;
    views.push_back(view);
  }
  return views;
}

}  // namespace winsim::internal
