// A window of the process-wide window table. The window manager (messages,
// window procedures, timers, hooks, subclassing) extends this same object, so
// everything about a window lives here and nowhere else.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "window_surface_slot.h"
#include "win32/types.h"
#include "win32/window.h"

namespace winsim::detail {

struct DialogState;
struct EditState;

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
  std::vector<HWND> children;  // in creation order, which is also their z-order (first on top)

  // The window manager's part.
  WNDPROC procedure = nullptr;          // null: DefWindowProcW
  std::u16string classKey;              // the registered class's folded name; empty when unregistered
  LONG_PTR userData = 0;                // GWLP_USERDATA
  std::vector<unsigned char> extra;     // the class's cbWndExtra bytes (DWLP_ slots of dialogs)
  std::map<std::u16string, HANDLE> properties;  // SetPropW, by folded name or "#atom"
  struct Layered {
    COLORREF colorKey = 0;
    BYTE alpha = 255;
    DWORD flags = 0;  // LWA_ flags last set; 0 until SetLayeredWindowAttributes
  } layered;
  RECT update{};             // update rectangle in client coordinates
  bool hasUpdate = false;
  bool eraseOnPaint = false;
  bool destroying = false;   // WM_DESTROY sent; the window is on its way out
  HANDLE font = nullptr;     // WM_SETFONT
  std::shared_ptr<WindowSurfaceSlot> surface = std::make_shared<WindowSurfaceSlot>();
  // A dialog's own state (dialog manager) and an EDIT control's.
  std::shared_ptr<DialogState> dialog;
  std::shared_ptr<EditState> edit;
};

// Frame thickness between the window rectangle and its client area.
struct FrameInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};
FrameInsets FrameOf(DWORD style, DWORD exStyle);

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
  // Top-level windows in z-order, the topmost first.
  std::vector<HWND> ZOrderLocked() const;
  // Moves a window among its siblings: after `insertAfter`, or to the top
  // (HWND_TOP, HWND_TOPMOST) or bottom (HWND_BOTTOM).
  void PlaceLocked(HWND handle, HWND insertAfter);
  // Every window, in no particular order.
  std::vector<HWND> AllLocked() const;
  // The window's rectangle and client area in screen coordinates.
  RECT ScreenRectLocked(const WindowObject& window) const;
  RECT ClientScreenRectLocked(const WindowObject& window) const;

 private:
  WindowTable() = default;

  mutable std::mutex mutex_;
  struct State;
  State& StateLocked() const;
};

}  // namespace winsim::detail
