// The update rectangle of each window and the WM_PAINT it brings.
#include <functional>
#include <mutex>

#include "log.h"
#include "thread_queue.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"
#include "winsim/internal/windows_view.h"

using winsim::detail::WindowObject;
using winsim::detail::WindowTable;
using winsim::detail::WithWindowLocked;
using winsim::detail::CheckWindow;
using winsim::detail::WithWindow;
using winsim::detail::NotAWindow;

namespace {

std::mutex g_regionMutex;
std::function<bool(HRGN, RECT*)> g_regionBounds;

RECT ClientRectOf(const WindowTable& table, const WindowObject& window) {
  const RECT screen = table.ClientScreenRectLocked(window);
  return RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
}

bool Invalidate(HWND window, const RECT* rect, bool erase) {
  bool done = false;
  DWORD owner = 0;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    WindowObject* found = table.FindLocked(window);
    if (found == nullptr) return false;
    const RECT client = ClientRectOf(table, *found);
    RECT area = client;
    if (rect != nullptr) IntersectRect(&area, rect, &client);
    if (!IsRectEmpty(&area)) {
      RECT joined{};
      UnionRect(&joined, found->hasUpdate ? &found->update : &area, &area);
      found->update = joined;
      found->hasUpdate = true;
      found->eraseOnPaint = found->eraseOnPaint || erase;
    }
    owner = found->threadId;
    done = true;
  }
  const auto queue = winsim::detail::QueueOf(owner);
  std::lock_guard lock(queue->mutex);
  ++queue->wakeups;
  queue->changed.notify_all();
  return done;
}

void ValidateAll(HWND window) {
  WithWindowLocked(window, [](WindowObject& found) {
    found.hasUpdate = false;
    found.eraseOnPaint = false;
    found.update = RECT{};
  });
}

}  // namespace

namespace winsim::internal {

void SetRegionBoundsProvider(std::function<bool(HRGN, RECT*)> provider) {
  std::lock_guard lock(g_regionMutex);
  g_regionBounds = std::move(provider);
}

}  // namespace winsim::internal

namespace winsim::detail {

std::optional<MSG> NextPaintMessage(ThreadQueue& queue, HWND filter, UINT first, UINT last) {
  std::vector<HWND> candidates;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    for (const HWND window : table.AllLocked()) {
      const WindowObject* found = table.FindLocked(window);
      if (found->threadId == queue.threadId && found->hasUpdate && !found->destroying) candidates.push_back(window);
    }
  }
  std::sort(candidates.begin(), candidates.end());  // creation order: parents paint before children
  for (const HWND window : candidates) {
    if (!IsShownOnScreen(window)) continue;
    MSG message{window, WM_PAINT, 0, 0, GetTickCount(), CursorPosition()};
    if (MatchesFilter(message, filter, first, last)) return message;
  }
  return std::nullopt;
}

}  // namespace winsim::detail

extern "C" BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (window == nullptr) {
    // The whole screen: every top-level window.
    std::vector<HWND> all;
    {
      auto& table = WindowTable::Instance();
      std::lock_guard lock(table.Mutex());
      all = table.ZOrderLocked();
    }
    for (const HWND top : all) Invalidate(top, nullptr, erase != FALSE);
    return TRUE;
  }
  if (!Invalidate(window, rect, erase != FALSE)) {
    NotAWindow(window, "InvalidateRect");
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  return RedrawWindow(window, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

extern "C" BOOL ValidateRect(HWND window, const RECT* rect) {
  if (!CheckWindow(window, "ValidateRect")) return FALSE;
  // The update area is one rectangle: it goes when the rectangle covers it.
  WithWindowLocked(window, [&](WindowObject& found) {
    if (!found.hasUpdate) return;
    if (rect != nullptr) {
      RECT both{};
      UnionRect(&both, rect, &found.update);
      if (both.left != rect->left || both.top != rect->top || both.right != rect->right || both.bottom != rect->bottom)
        return;
    }
    found.hasUpdate = false;
    found.eraseOnPaint = false;
    found.update = RECT{};
  });
  return TRUE;
}

extern "C" BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  bool has = false;
  bool needsErase = false;
  RECT area{};
  if (!WithWindow(window, "GetUpdateRect", [&](WindowObject& found) {
        has = found.hasUpdate;
        needsErase = found.eraseOnPaint;
        area = found.update;
      })) {
    return FALSE;
  }
  if (rect != nullptr) *rect = has ? area : RECT{};
  if (has && erase && needsErase) {
    const HDC dc = GetDC(window);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(window, dc);
    WithWindowLocked(window, [](WindowObject& found) { found.eraseOnPaint = false; });
  }
  return has ? TRUE : FALSE;
}

extern "C" BOOL UpdateWindow(HWND window) {
  if (!CheckWindow(window, "UpdateWindow")) return FALSE;
  bool pending = false;
  WithWindowLocked(window, [&](WindowObject& found) { pending = found.hasUpdate; });
  if (pending && winsim::detail::IsShownOnScreen(window)) SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

extern "C" BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  if (window == nullptr) window = GetDesktopWindow();
  if (!CheckWindow(window, "RedrawWindow")) return FALSE;
  RECT area{};
  const RECT* target = rect;
  if (region != nullptr) {
    std::lock_guard lock(g_regionMutex);
    if (g_regionBounds && g_regionBounds(region, &area)) {
      target = &area;
    } else {
      winsim::detail::Log().debug("RedrawWindow: region taken as the whole client area");
      target = nullptr;
    }
  }
  std::vector<HWND> windows{window};
  if ((flags & RDW_ALLCHILDREN) != 0) {
    for (std::size_t i = 0; i < windows.size(); ++i)
      for (const HWND child : winsim::detail::ChildrenOf(windows[i])) windows.push_back(child);
  }
  if (window == GetDesktopWindow()) {
    InvalidateRect(nullptr, nullptr, (flags & RDW_ERASE) != 0);
    return TRUE;
  }
  for (const HWND each : windows) {
    if ((flags & RDW_INVALIDATE) != 0) Invalidate(each, each == window ? target : nullptr, (flags & RDW_ERASE) != 0);
    if ((flags & RDW_VALIDATE) != 0) ValidateAll(each);
  }
  if ((flags & RDW_UPDATENOW) != 0)
    for (const HWND each : windows) UpdateWindow(each);
  return TRUE;
}

extern "C" HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!CheckWindow(window, "BeginPaint")) return nullptr;
  if (paint == nullptr) {
    NotAWindow(window, "BeginPaint", "paintable without a PAINTSTRUCT");
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  bool erase = false;
  WithWindowLocked(window, [&](WindowObject& found) {
    paint->rcPaint = found.hasUpdate ? found.update : RECT{};
    erase = found.eraseOnPaint;
    found.hasUpdate = false;
    found.eraseOnPaint = false;
    found.update = RECT{};
  });
  paint->hdc = GetDC(window);
  paint->fErase = FALSE;
  if (erase && paint->hdc != nullptr)
    paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) != 0 ? FALSE : TRUE;
  return paint->hdc;
}

extern "C" BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr || paint->hdc == nullptr) return FALSE;
  ReleaseDC(window, paint->hdc);
  return TRUE;
}
