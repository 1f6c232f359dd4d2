// Parents, owners, siblings and finding windows by class and title.
#include <algorithm>

#include "log.h"
#include "text.h"
#include "window_classes.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"

using winsim::detail::WindowObject;
using winsim::detail::WindowTable;
using winsim::detail::FindWindowLocked;

// Fails with 0 before touching the output, so the caller's process id keeps its old value for an
// unknown window. The id written is the calling process's own, since the table holds windows of
// this process.
extern "C" DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  const DWORD thread = winsim::detail::OwnerThreadOrNotAWindow(window, "GetWindowThreadProcessId");
  if (thread == 0) return 0;
  if (processId != nullptr) *processId = GetCurrentProcessId();
  return thread;
}

// Climbs from the window through its parent handles until it meets the given one, so a grandchild
// counts as well as a direct child. A window is not its own child, and owner links are not
// followed: a dialog owned by a main window is not its child.
extern "C" BOOL IsChild(HWND parent, HWND window) {
  if (parent == nullptr || window == nullptr) return FALSE;
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = table.FindLocked(window);
  while (found != nullptr && found->parent != nullptr) {
    if (found->parent == parent) return TRUE;
    found = table.FindLocked(found->parent);
  }
  return FALSE;
}

extern "C" HWND GetAncestor(HWND window, UINT flags) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = table.FindLocked(window);
  // The desktop has nothing above it, so it gets null here like an unknown handle, before any flag
  // is looked at.
  if (found == nullptr || window == table.DesktopLocked()) return nullptr;
  switch (flags) {
    // Top-level windows store a null parent, and the desktop stands in for it in the answer.
    case GA_PARENT: return found->parent != nullptr ? found->parent : table.DesktopLocked();
    case GA_ROOT:
      while (found->parent != nullptr) found = table.FindLocked(found->parent);
      return found->handle;
    case GA_ROOTOWNER:
      // Climbs to the top-level window, then jumps to its owner and climbs again until there is no
      // owner. For a button in a dialog owned by a main window, GA_ROOT gives the dialog and
      // GA_ROOTOWNER the main window.
      for (;;) {
        while (found->parent != nullptr) found = table.FindLocked(found->parent);
        const WindowObject* owner = table.FindLocked(found->owner);
        if (owner == nullptr) return found->handle;
        found = owner;
      }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

extern "C" HWND GetWindow(HWND window, UINT command) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = FindWindowLocked(table, window, "GetWindow");
  if (found == nullptr) return nullptr;
  // Top-level windows are not in the desktop's own children list, so the desktop's first child is
  // read from the front of the z-order.
  if (command == GW_CHILD) {
    if (window == table.DesktopLocked()) {
      const auto order = table.ZOrderLocked();
      return order.empty() ? nullptr : order.front();
    }
    return found->children.empty() ? nullptr : found->children.front();
  }
  if (command == GW_OWNER) return found->owner;
  if (command == GW_ENABLEDPOPUP) {
    // Walks from the topmost window down, so with several owned popups that are visible and
    // enabled the frontmost wins. Null means that none qualifies.
    for (const HWND candidate : table.ZOrderLocked()) {
      const WindowObject* popup = table.FindLocked(candidate);
      if (popup != nullptr && popup->owner == window && (popup->style & WS_VISIBLE) != 0 &&
          (popup->style & WS_DISABLED) == 0)
        return candidate;
    }
    return nullptr;
  }
  const WindowObject* parent = table.FindLocked(found->parent);
  // A child is looked up among its parent's children and a top-level window in the z-order, so
  // next and previous follow the stacking list that PlaceLocked maintains. With siblings A, B, C,
  // the next of B is C, the previous is A, and the next of C is null.
  const std::vector<HWND> siblings = parent != nullptr ? parent->children : table.ZOrderLocked();
  const auto at = std::find(siblings.begin(), siblings.end(), window);
  switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    // The end test comes first because a window that isn't in the list has no neighbour to step
    // to.
    case GW_HWNDNEXT: return at == siblings.end() || at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == siblings.begin() || at == siblings.end() ? nullptr : *(at - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// The desktop lookup takes and releases the table lock before GetWindow takes it again. A null
// window therefore asks for the topmost top-level window.
extern "C" HWND GetTopWindow(HWND window) { return GetWindow(window != nullptr ? window : GetDesktopWindow(), GW_CHILD); }

extern "C" HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  // The key is prepared once, before the lock, and compared with each candidate's folded class
  // name, which makes the class match ignore case. A null class name leaves the key unused and
  // matches every class.
  const std::u16string key = className != nullptr ? winsim::detail::ClassKey(className) : std::u16string();
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  std::vector<HWND> candidates;
  // Only direct children are candidates, or top-level windows in z-order for a null or desktop
  // parent. Deeper descendants are not searched.
  if (parent == nullptr || parent == table.DesktopLocked()) {
    candidates = table.ZOrderLocked();
  } else if (const WindowObject* found = FindWindowLocked(table, parent, "FindWindowExW")) {
    candidates = found->children;
  } else {
    return nullptr;
  }
  auto it = candidates.begin();
  // The search resumes just behind this window, so passing the last result back in steps through
  // all matches. A handle that is not among the candidates ends the search with null rather than
  // restarting it.
  if (childAfter != nullptr) {
    it = std::find(candidates.begin(), candidates.end(), childAfter);
    if (it == candidates.end()) return nullptr;
    ++it;
  }
  for (; it != candidates.end(); ++it) {
    const WindowObject* found = table.FindLocked(*it);
    if (found == nullptr) continue;
    if (className != nullptr && winsim::detail::FoldCase(found->className) != key) continue;
    // Titles must match in full and in case. A null name accepts any title, while an empty one
    // accepts only windows whose title is empty.
    if (windowName != nullptr && found->title != windowName) continue;
    return *it;
  }
  return nullptr;
}

extern "C" HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

extern "C" BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  if (callback == nullptr) return FALSE;
  std::vector<HWND> order;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    order = table.ZOrderLocked();
  }
  // Works on a copy taken under the lock, so the callback may call back into the window functions.
  // Windows destroyed by an earlier callback are skipped.
  for (const HWND window : order)
    if (IsWindow(window) && !callback(window, param)) break;
  return TRUE;
}

extern "C" HWND SetParent(HWND window, HWND newParent) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowObject* found = FindWindowLocked(table, window, "SetParent");
  if (found == nullptr || (newParent != nullptr && FindWindowLocked(table, newParent, "SetParent") == nullptr)) {
    return nullptr;
  }
  // The desktop is turned into null so that the next test refuses both spellings of "no parent"
  // alike.
  if (newParent == table.DesktopLocked()) newParent = nullptr;
  if ((found->style & WS_CHILD) == 0 || newParent == nullptr) {
    winsim::detail::Log().warn("SetParent: only child windows move between parents here");
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND previous = found->parent;
  // The window leaves the old list before it joins the new one, so it is never listed twice.
  // Moving to the same parent just puts it last among its siblings. Its rectangle is kept and from
  // now on counts from the new parent's client area.
  if (WindowObject* old = table.FindLocked(previous)) std::erase(old->children, window);
  found->parent = newParent;
  table.FindLocked(newParent)->children.push_back(window);
  return previous;
}

extern "C" int GetDlgCtrlID(HWND window) {
  // The stored value is pointer-sized and is narrowed to int here.
  return static_cast<int>(GetWindowLongPtrW(window, GWLP_ID));
}
