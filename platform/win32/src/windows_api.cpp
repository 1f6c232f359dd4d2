// Creating, destroying and inspecting windows.
#include <string>

#include "foreground.h"
#include "log.h"
#include "text.h"
#include "window_classes.h"
#include "window_manager.h"
#include "window_object.h"
#include "win32/message.h"
#include "win32/window.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "winsim/machine.h"

namespace {

using winsim::detail::Log;
using winsim::detail::WindowObject;
using winsim::detail::WindowTable;
using winsim::detail::FindWindowLocked;
using winsim::detail::CheckWindow;
using winsim::detail::NotAWindow;

// The limit includes the terminator, while the returned count does not. With five characters and
// room for four, three are copied, then the null, and 3 is returned. Room for one yields an empty
// string, and a missing or empty buffer is left untouched.
int CopyText(std::u16string_view text, LPWSTR buffer, int maxChars) {
  if (buffer == nullptr || maxChars <= 0) return 0;
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxChars - 1));
  text.copy(buffer, count);
  buffer[count] = u'\0';
  return static_cast<int>(count);
}

}  // namespace


extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (className == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto window = std::make_unique<WindowObject>();
  // Values below 0x10000 are class atoms, not pointers, and must not be read as text. They become
  // a name such as "#200" for the value 200.
  if (reinterpret_cast<std::uintptr_t>(className) < 0x10000) {
    window->className = u"#" + winsim::Utf8ToUtf16(std::to_string(reinterpret_cast<std::uintptr_t>(className)));
  } else {
    window->className = className;
  }
  const std::u16string key = winsim::detail::ClassKey(className);
  // The registered spelling replaces the caller's, so GetClassNameW reports the name as registered
  // even if the caller used other case or an atom. The extra storage starts out as zeros.
  if (const auto windowClass = winsim::detail::FindWindowClass(key)) {
    window->className = windowClass->name;
    window->classKey = key;
    window->procedure = windowClass->procedure;
    window->extra.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
  } else {
    // The office hosts' windows are played by tests without a class of their own.
    Log().debug("CreateWindowExW: class {} is not registered; the window answers through DefWindowProcW",
                winsim::Utf16ToUtf8(window->className));
    window->procedure = DefWindowProcW;
  }
  // A default x also replaces the caller's y, and a default width replaces the height.
  if (x == CW_USEDEFAULT) x = y = 100;
  if (width == CW_USEDEFAULT) {
    width = 800;
    height = 600;
  }
  // A message-only window is treated like one without a parent, so it becomes an ordinary
  // top-level window, or is refused below if it has the child style.
  if (parent == HWND_MESSAGE) parent = nullptr;
  window->title = std::u16string(winsim::detail::WideView(windowName));
  window->style = style & ~WS_VISIBLE;  // shown once WM_CREATE has run
  window->exStyle = exStyle;
  // Negative sizes become empty: x 10 with width -5 gives left and right both 10. The sizes in the
  // CREATESTRUCTW below are not clamped.
  window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  window->menu = menu;
  window->instance = instance;
  window->createParam = param;
  window->threadId = GetCurrentThreadId();
  HWND handle = nullptr;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    if (parent != nullptr && FindWindowLocked(table, parent, "CreateWindowExW") == nullptr) return nullptr;
    // The style decides what the parent argument means: for a child it is the parent, for any
    // other window it only names the owner. An owner inside a child is traced up to its top-level
    // window, and the desktop counts as no owner.
    if ((style & winsim::detail::kChildStyle) != 0) {
      if (parent == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a child window needs its parent
        return nullptr;
      }
      window->parent = parent;
    } else if (parent != table.DesktopLocked()) {
      // The owner of a top-level window is always a top-level window.
      const WindowObject* owner = table.FindLocked(parent);
      while (owner != nullptr && owner->parent != nullptr) owner = table.FindLocked(owner->parent);
      window->owner = owner != nullptr ? owner->handle : nullptr;
    }
    // The table takes ownership and the local pointer is empty afterwards, so the rest works
    // through the handle. The lock ends here because the messages below run the window procedure,
    // which may call any window function.
    handle = table.InsertLocked(std::move(window));
  }
  CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                       className, exStyle};
  // A zero from WM_NCCREATE refuses the window and WM_CREATE is then not sent, while WM_CREATE
  // refuses with -1. The handler may already have destroyed the window, hence the test before
  // destroying it. The error is set last so that the clean-up can't overwrite it.
  if (SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 ||
      SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (IsWindow(handle)) DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A handler can destroy its window and still report success, and a dead handle must not be
  // returned.
  if (!IsWindow(handle)) return nullptr;
  if ((style & WS_VISIBLE) != 0) {
    // A child only gets its visible bit and a repaint. A top-level window goes through ShowWindow,
    // which also sends WM_SHOWWINDOW and activates it.
    if ((style & winsim::detail::kChildStyle) != 0) {
      winsim::detail::WithWindowLocked(handle, [](WindowObject& found) { found.style |= WS_VISIBLE; });
      InvalidateRect(handle, nullptr, TRUE);
    } else {
      ShowWindow(handle, SW_SHOW);
    }
  }
  return handle;
}

extern "C" HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                              int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

namespace {

// The window, the windows it owns and its descendants, in the order they
// get WM_DESTROY (a window before its children).
void CollectForDestruction(HWND window, std::vector<HWND>& order) {
  std::vector<HWND> owned;
  std::vector<HWND> children;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    // Owned windows have no list of their own, so they are found by scanning the top-level
    // windows. Those already marked are left out, because another DestroyWindow call further up is
    // dealing with them.
    for (const HWND other : table.ZOrderLocked()) {
      const WindowObject* found = table.FindLocked(other);
      if (found != nullptr && found->owner == window && !found->destroying) owned.push_back(other);
    }
    if (WindowObject* found = table.FindLocked(window)) {
      // Marked before any message is sent. DestroyWindow checks the mark and returns at once for a
      // window that is already on its way out.
      found->destroying = true;
      children = found->children;
    }
  }
  // The lock is released before recursing, since each call takes it anew. If M owns D and has a
  // child B, the order is D, M, B.
  for (const HWND each : owned) CollectForDestruction(each, order);
  order.push_back(window);
  for (const HWND child : children) CollectForDestruction(child, order);
}

}  // namespace

// Works in phases: collect and mark the windows, hand on activation and focus, send the messages,
// then remove the table entries. The entries must outlast the messages so that handlers can still
// use the handles.
extern "C" BOOL DestroyWindow(HWND window) {
  bool alreadyGoing = false;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    const WindowObject* found = table.FindLocked(window);
    if (found == nullptr || window == table.DesktopLocked()) {
      NotAWindow(window, "DestroyWindow", "a window this process can destroy");
      return FALSE;
    }
    // Only the creating thread may destroy a window.
    if (found->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      Log().warn("DestroyWindow: {} belongs to another thread", static_cast<const void*>(window));
      return FALSE;
    }
    alreadyGoing = found->destroying;
  }
  if (alreadyGoing) return TRUE;  // WM_DESTROY handlers may destroy their window again
  std::vector<HWND> order;
  CollectForDestruction(window, order);
  // Hidden without WM_SHOWWINDOW, as SetWindowPos hides.
  winsim::detail::WithWindowLocked(window, [](WindowObject& found) { found.style &= ~WS_VISIBLE; });
  // The owner takes over while the window still exists, so its WM_ACTIVATE can be delivered.
  if (GetActiveWindow() == window) SetActiveWindow(GetWindow(window, GW_OWNER));
  const HWND focus = GetFocus();
  // Must come before removal, because IsChild needs the parent links to tell whether the focus is
  // inside.
  if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
  for (const HWND each : order) {
    if (GetCapture() == each) ReleaseCapture();
    SendMessageW(each, WM_DESTROY, 0, 0);
  }
  // Goes backwards, so children hear WM_NCDESTROY before their parents: for D, M, B it is B, M, D.
  for (auto it = order.rbegin(); it != order.rend(); ++it) SendMessageW(*it, WM_NCDESTROY, 0, 0);
  winsim::detail::KillTimersOf(order);
  std::vector<HWND> destroyed;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    // The first removal takes the whole subtree with it, including children created while the
    // messages ran. Handles already gone just yield an empty list.
    for (const HWND each : order) {
      const auto removed = table.RemoveTreeLocked(each);
      destroyed.insert(destroyed.end(), removed.begin(), removed.end());
    }
  }
  winsim::detail::ForgetFocusOf(order);
  winsim::detail::ForgetForegroundWindows(order);
  return TRUE;
}

// The answer holds only for the moment of the call, as the lock is released on return. Callers use
// it after sending messages, when a handler may have destroyed the window.
extern "C" BOOL IsWindow(HWND window) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  return table.FindLocked(window) != nullptr ? TRUE : FALSE;
}

extern "C" HWND GetParent(HWND window) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = FindWindowLocked(table, window, "GetParent");
  if (found == nullptr) return nullptr;
  // Null is also the proper answer for a top-level window without an owner. Clearing the last
  // error lets callers tell that from a failure.
  SetLastError(ERROR_SUCCESS);
  // A child reports its parent and a top-level window its owner.
  return found->parent != nullptr ? found->parent : found->owner;
}

extern "C" HWND GetDesktopWindow() {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  return table.DesktopLocked();
}

extern "C" int GetClassNameW(HWND window, LPWSTR className, int maxChars) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = FindWindowLocked(table, window, "GetClassNameW");
  if (found == nullptr) return 0;
  if (className == nullptr || maxChars <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return CopyText(found->className, className, maxChars);
}

extern "C" int GetWindowTextW(HWND window, LPWSTR text, int maxChars) {
  if (!CheckWindow(window, "GetWindowTextW")) {
    // A caller that ignores the result still finds an empty string rather than old buffer
    // contents.
    if (text != nullptr && maxChars > 0) text[0] = u'\0';
    return 0;
  }
  if (text == nullptr || maxChars <= 0) return 0;
  // The text comes from the window procedure, which may answer with something other than the
  // stored title. No table lock is held while it runs.
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxChars), reinterpret_cast<LPARAM>(text)));
}

extern "C" BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The list is taken first: the callback may create or destroy windows.
  std::vector<HWND> order;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    std::vector<HWND> roots;
    if (parent == nullptr || parent == table.DesktopLocked()) {
      // A null or desktop parent covers every top-level window and its descendants, in creation
      // order rather than z-order.
      roots = table.TopLevelLocked();
    } else if (const WindowObject* found = FindWindowLocked(table, parent, "EnumChildWindows")) {
      roots = found->children;
    } else {
      return FALSE;
    }
    // Lists each window before its children, depth first: A with children A1 and A2, followed by
    // B, gives A, A1, A2, B. The lambda receives itself as an argument because it can't refer to
    // its own name while being defined.
    const auto walk = [&](auto&& self, HWND window) -> void {
      order.push_back(window);
      if (const WindowObject* found = table.FindLocked(window))
        for (const HWND child : found->children) self(self, child);
    };
    for (const HWND root : roots) walk(walk, root);
  }
  for (const HWND window : order) {
    // An earlier callback may have destroyed this window, so it is checked just before its turn.
    if (!IsWindow(window)) continue;
    if (!callback(window, param)) break;
  }
  return TRUE;
}
