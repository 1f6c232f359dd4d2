/*
 * Keeps every window of the process in one map keyed by handle, and alongside it the creation
 * order and the stacking order of the top-level windows. Inserting links a window to its parent or
 * to these lists, placing reorders it among its siblings, and removing takes out its whole
 * subtree. Screen positions are not stored but worked out by climbing the parents. The methods
 * ending in Locked take no lock themselves, so the caller holds the table's mutex for the call and
 * for as long as it uses a returned pointer.
 */
#include <algorithm>
#include <unordered_map>

#include "window_object.h"

namespace winsim::detail {

struct WindowTable::State {
  // Owns the windows. Each sits behind its own pointer, so a found WindowObject stays at its
  // address when the map grows and is valid until its entry is erased.
  std::unordered_map<std::uintptr_t, std::unique_ptr<WindowObject>> windows;
  // In creation order; restacking changes only the z-order list.
  std::vector<HWND> topLevel;
  std::vector<HWND> zOrder;  // top-level windows, the topmost first
  // Grows by 0x10 per window and is not reused: 0x40000010, then 0x40000020. The desktop's
  // 0x40000000 lies just below and can't collide.
  std::uintptr_t next = 0x40000010;  // apart from kernel handles and registry keys
  HWND desktop = nullptr;
};

WindowTable& WindowTable::Instance() {
  static WindowTable* const table = new WindowTable;  // windows may be destroyed during exit
  return *table;
}

// The state is created on first use and, like the table, not freed.
WindowTable::State& WindowTable::StateLocked() const {
  static State* const state = new State;
  return *state;
}

HWND WindowTable::InsertLocked(std::unique_ptr<WindowObject> window) {
  State& state = StateLocked();
  const auto handle = reinterpret_cast<HWND>(state.next);
  state.next += 0x10;
  window->handle = handle;
  // The caller has checked the parent; a desktop parent makes a top-level window.
  if (window->parent == state.desktop) window->parent = nullptr;
  // A new child goes behind its existing siblings. A parent that can't be found makes the window
  // top-level.
  if (WindowObject* parent = FindLocked(window->parent)) {
    parent->children.push_back(handle);
  } else {
    window->parent = nullptr;
    state.topLevel.push_back(handle);
    state.zOrder.push_back(handle);
  }
  // Read before the move below, which empties the pointer.
  const bool topLevel = window->parent == nullptr;
  state.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(window));
  // Must follow the map insertion, because PlaceLocked looks the window up. It removes the entry
  // added to the z-order above before inserting, so the handle is listed once. In front means
  // within its band, so an ordinary window still lands behind topmost ones.
  if (topLevel) PlaceLocked(handle, HWND_TOP);  // a new top-level window comes in front
  return handle;
}

WindowObject* WindowTable::FindLocked(HWND handle) const {
  if (handle == nullptr) return nullptr;
  State& state = StateLocked();
  const auto found = state.windows.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == state.windows.end() ? nullptr : found->second.get();
}

// Removes descendants first and returns the handles in that order: A with children B and C gives
// B, C, A. Owned windows are not followed, and the desktop can't be removed.
std::vector<HWND> WindowTable::RemoveTreeLocked(HWND handle) {
  State& state = StateLocked();
  std::vector<HWND> removed;
  WindowObject* window = FindLocked(handle);
  if (window == nullptr || handle == state.desktop) return removed;
  // Copied because each removed child erases itself from the original list during the loop.
  const std::vector<HWND> children = window->children;
  for (const HWND child : children) {
    const auto below = RemoveTreeLocked(child);
    removed.insert(removed.end(), below.begin(), below.end());
  }
  auto unlink = [handle](std::vector<HWND>& list) { std::erase(list, handle); };
  if (WindowObject* parent = FindLocked(window->parent)) unlink(parent->children);
  unlink(state.topLevel);
  unlink(state.zOrder);
  // Destroys the object, so the window pointer must not be used after this.
  state.windows.erase(reinterpret_cast<std::uintptr_t>(handle));
  removed.push_back(handle);
  return removed;
}

std::vector<HWND> WindowTable::TopLevelLocked() const { return StateLocked().topLevel; }

std::vector<HWND> WindowTable::ZOrderLocked() const { return StateLocked().zOrder; }

// The order is that of the hash map and means nothing. The desktop is left out.
std::vector<HWND> WindowTable::AllLocked() const {
  std::vector<HWND> all;
  for (const auto& [key, window] : StateLocked().windows)
    if (window->handle != StateLocked().desktop) all.push_back(window->handle);
  return all;
}

void WindowTable::PlaceLocked(HWND handle, HWND insertAfter) {
  State& state = StateLocked();
  WindowObject* window = FindLocked(handle);
  if (window == nullptr || insertAfter == handle) return;
  WindowObject* parent = FindLocked(window->parent);
  std::vector<HWND>& list = parent != nullptr ? parent->children : state.zOrder;
  // Taken out first, so the band limits and positions below are computed on the list without it.
  // Erasing later would invalidate those iterators.
  std::erase(list, handle);
  const auto isTopmost = [this](HWND h) {
    const WindowObject* w = FindLocked(h);
    return w != nullptr && (w->exStyle & WS_EX_TOPMOST) != 0;
  };
  if (parent == nullptr) {
    // Only top-level windows change band. HWND_TOP leaves the bit as it is.
    if (insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) window->exStyle &= ~WS_EX_TOPMOST;
  }
  const bool topmost = parent == nullptr && (window->exStyle & WS_EX_TOPMOST) != 0;
  // Where the window's band (topmost or not) begins and ends.
  auto bandBegin = list.begin();
  // Topmost windows fill the front of the list and the others follow. Bringing N2 to the top of
  // T1, T2, N1, N2 gives T1, T2, N2, N1. Children have no bands, so their range is the whole list.
  if (parent == nullptr && !topmost) bandBegin = std::find_if_not(list.begin(), list.end(), isTopmost);
  auto bandEnd = parent == nullptr && topmost ? std::find_if_not(list.begin(), list.end(), isTopmost) : list.end();
  auto position = bandBegin;
  if (insertAfter == HWND_BOTTOM) {
    position = bandEnd;
  } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    const auto after = std::find(list.begin(), list.end(), insertAfter);
    // Clamping keeps the window in its band: an ordinary window placed after T1 in T1, T2, N1
    // lands after T2. If the given window isn't in the list, the position stays at the front of
    // the band.
    if (after != list.end()) position = std::clamp(after + 1, bandBegin, bandEnd);
  }
  list.insert(position, handle);
}

FrameInsets FrameOf(DWORD style, DWORD exStyle) {
  int edge = 0;
  // WS_CAPTION consists of the WS_BORDER and WS_DLGFRAME bits, so both are needed for the caption
  // height. With WS_THICKFRAME added, the edge is 3 + 4 = 7 and the top 7 + 23 = 30.
  if ((style & WS_DLGFRAME) != 0) edge = 3;
  else if ((style & WS_BORDER) != 0) edge = 1;
  if ((style & WS_THICKFRAME) != 0) edge += 4;
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) edge += 2;
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? 23 : 0;
  return FrameInsets{edge, edge + caption, edge, edge};
}

// A child's rectangle counts from its parent's client area, so this and ClientScreenRectLocked
// call each other up to the top-level window. If a parent at 100, 100 has insets of 7 and 30, a
// child at 10, 10 lands at 117, 140.
RECT WindowTable::ScreenRectLocked(const WindowObject& window) const {
  RECT rect = window.rect;
  if (const WindowObject* parent = FindLocked(window.parent)) {
    const RECT client = ClientScreenRectLocked(*parent);
    rect.left += client.left;
    rect.right += client.left;
    rect.top += client.top;
    rect.bottom += client.top;
  }
  return rect;
}

RECT WindowTable::ClientScreenRectLocked(const WindowObject& window) const {
  const RECT outer = ScreenRectLocked(window);
  const FrameInsets frame = FrameOf(window.style, window.exStyle);
  RECT client{outer.left + frame.left, outer.top + frame.top, outer.right - frame.right, outer.bottom - frame.bottom};
  // A frame wider than the window leaves an empty client area, not an inverted one: width 10 with
  // edges of 7 gives 7 and 3, and the right side becomes 7.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

HWND WindowTable::DesktopLocked() {
  State& state = StateLocked();
  // Created on first request and put straight into the map, bypassing InsertLocked. That keeps the
  // desktop out of the top-level and z-order lists.
  if (state.desktop == nullptr) {
    auto desktop = std::make_unique<WindowObject>();
    desktop->className = u"#32769";
    const auto handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x40000000));
    desktop->handle = handle;
    state.desktop = handle;
    state.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(desktop));
  }
  return state.desktop;
}

}  // namespace winsim::detail
