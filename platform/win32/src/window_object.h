// A window of the process-wide window table. The window manager (messages,
// window procedures, timers, hooks, subclassing) extends this same object, so
// everything about a window lives here and nowhere else.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win32/types.h"

namespace winsim::detail {

constexpr DWORD kChildStyle = 0x40000000u;  // WS_CHILD

struct WindowObject {
  HWND handle = nullptr;
  std::u16string className;
  std::u16string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // set for child windows (WS_CHILD) only
  HWND owner = nullptr;   // set for owned top-level windows only
  RECT rect{};            // in the parent's client coordinates
  HMENU menu = nullptr;   // the menu, or a child window's identifier
  HINSTANCE instance = nullptr;
  LPVOID createParam = nullptr;
  DWORD threadId = 0;          // the creating thread, which owns the window
  std::vector<HWND> children;  // in creation order
};

// The table every window lives in. Its mutex guards every WindowObject.
class WindowTable {
 public:
  static WindowTable& Instance();

  std::mutex& Mutex() { return mutex_; }

  // Under Mutex():
  HWND InsertLocked(std::unique_ptr<WindowObject> window);
  WindowObject* FindLocked(HWND handle) const;
  // Removes the window and its descendants; answers the handles removed,
  // children before their parent.
  std::vector<HWND> RemoveTreeLocked(HWND handle);
  // Top-level windows (no parent) in creation order.
  std::vector<HWND> TopLevelLocked() const;
  HWND DesktopLocked();

 private:
  WindowTable() = default;

  mutable std::mutex mutex_;
  struct State;
  State& StateLocked() const;
};

}  // namespace winsim::detail
