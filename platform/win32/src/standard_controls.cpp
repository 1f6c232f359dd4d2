// The STATIC and BUTTON controls: enough for dialogs built from templates.
#include "window_classes.h"
#include "window_manager.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

namespace winsim::detail {

LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProcW(window, message, wParam, lParam);
}

namespace {

// Shared by the mouse and BM_CLICK paths, so both have the same effect.
void Clicked(HWND window) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  if ((style & 0xFu) == BS_AUTOCHECKBOX) {
    // The check mark is a window property: any non-null value means checked. It is flipped before
    // the parent is told, so a WM_COMMAND handler that sends BM_GETCHECK sees the new state.
    const bool checked = GetPropW(window, u"winsim.check") != nullptr;
    SetPropW(window, u"winsim.check", checked ? nullptr : reinterpret_cast<HANDLE>(1));
  }
  const HWND parent = GetAncestor(window, GA_PARENT);
  // A button directly under the desktop has no owner to notify. Otherwise the send is synchronous,
  // and the parent's handler has run by the time this returns.
  if (parent != nullptr && parent != GetDesktopWindow())
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED), reinterpret_cast<LPARAM>(window));
}

}  // namespace

LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONUP: Clicked(window); return 0;
    case BM_CLICK: Clicked(window); return 0;
    case BM_GETCHECK: return GetPropW(window, u"winsim.check") != nullptr ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      // Anything but BST_CHECKED clears the mark. Unlike a click, this sends the parent nothing.
      SetPropW(window, u"winsim.check", wParam == BST_CHECKED ? reinterpret_cast<HANDLE>(1) : nullptr);
      return 0;
    case WM_GETDLGCODE: {
      const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
      // The low four bits of the style hold the button type; the other bits are independent flags.
      const DWORD kind = style & 0xFu;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace winsim::detail
