// Creating, destroying and inspecting windows.
#include <string>

#include "foreground.h"
#include "log.h"
#include "text.h"
#include "window_object.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "winsim/machine.h"

namespace {

using winsim::detail::Log;
using winsim::detail::WindowObject;
using winsim::detail::WindowTable;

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
  if (reinterpret_cast<std::uintptr_t>(className) < 0x10000) {
    window->className = u"#" + winsim::Utf8ToUtf16(std::to_string(reinterpret_cast<std::uintptr_t>(className)));
  } else {
    window->className = className;
  }
  window->title = std::u16string(winsim::detail::WideView(windowName));
  window->style = style;
  window->exStyle = exStyle;
  window->rect = RECT{x, y, x + width, y + height};
  window->menu = menu;
  window->instance = instance;
  window->createParam = param;
  window->threadId = GetCurrentThreadId();
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  if (parent != nullptr && table.FindLocked(parent) == nullptr) {
    Log().warn("CreateWindowExW: parent {} is not a window", static_cast<const void*>(parent));
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((style & winsim::detail::kChildStyle) != 0) {
    if (parent == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);  // a child window needs its parent
      return nullptr;
    }
    window->parent = parent;
  } else if (parent != table.DesktopLocked()) {
    window->owner = parent;
  }
  return table.InsertLocked(std::move(window));
}

extern "C" BOOL DestroyWindow(HWND window) {
  std::vector<HWND> destroyed;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    if (table.FindLocked(window) == nullptr || window == table.DesktopLocked()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      Log().warn("DestroyWindow: {} is not a window this process can destroy", static_cast<const void*>(window));
      return FALSE;
    }
    destroyed = table.RemoveTreeLocked(window);
  }
  winsim::detail::ForgetForegroundWindows(destroyed);
  return TRUE;
}

extern "C" BOOL IsWindow(HWND window) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  return table.FindLocked(window) != nullptr ? TRUE : FALSE;
}

extern "C" HWND GetParent(HWND window) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = table.FindLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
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
  const WindowObject* found = table.FindLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (className == nullptr || maxChars <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return CopyText(found->className, className, maxChars);
}

extern "C" int GetWindowTextW(HWND window, LPWSTR text, int maxChars) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = table.FindLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (text != nullptr && maxChars > 0) text[0] = u'\0';
    return 0;
  }
  return CopyText(found->title, text, maxChars);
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
      roots = table.TopLevelLocked();
    } else if (const WindowObject* found = table.FindLocked(parent)) {
      roots = found->children;
    } else {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    const auto walk = [&](auto&& self, HWND window) -> void {
      order.push_back(window);
      if (const WindowObject* found = table.FindLocked(window))
        for (const HWND child : found->children) self(self, child);
    };
    for (const HWND root : roots) walk(walk, root);
  }
  for (const HWND window : order) {
    if (!IsWindow(window)) continue;
    if (!callback(window, param)) break;
  }
  return TRUE;
}
