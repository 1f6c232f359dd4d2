// The registered window classes, by folded name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32/window.h"

namespace winsim::detail {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<unsigned char> extraBytes;  // cbClsExtra
};

// The folded key of a class name, or of an atom given as MAKEINTATOM.
std::u16string ClassKey(LPCWSTR className);
// A copy of the class, or nothing when no such class is registered.
std::optional<WindowClass> FindWindowClass(const std::u16string& key);

// The system's control procedures, registered on first use of the table.
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
constexpr const char16_t* kDialogClassName = u"#32770";

}  // namespace winsim::detail
