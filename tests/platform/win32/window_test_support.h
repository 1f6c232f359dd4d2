// A window class whose procedure records the messages it gets, for the
// window-manager tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace wintest {

// The arguments are kept as raw values. Where lParam points at a structure of the sender, that
// memory may be gone by the time a test reads the log.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message any recording window got, in order.
inline std::vector<Seen>& Log() {
  // A static inside an inline function is one object for the whole program, so the log carries
  // over from test to test. A test clears it just before the steps it wants to measure.
  static std::vector<Seen> seen;
  return seen;
}

// Optional answers per message; default DefWindowProcW.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool&)>& Override() {
  static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool&)> override;
  return override;
}

// Logging comes before the override, so a message the override answers is still in the log. The
// override's result counts only if it sets handled; otherwise the default procedure answers.
inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({window, message, wParam, lParam});
  if (Override()) {
    bool handled = false;
    const LRESULT result = Override()(window, message, wParam, lParam, handled);
    if (handled) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

inline void RegisterRecordingClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = RecordingProc;
  windowClass.lpszClassName = u"Recording";
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Each MakeTop and MakeChild call comes through here. Registering a name that is already taken
  // fails in Win32, and the result is ignored because the first registration still serves.
  RegisterClassExW(&windowClass);
}

// The messages of one kind the window got, in order.
inline std::vector<UINT> MessagesOf(HWND window, std::initializer_list<UINT> kinds) {
  // A kind appears in the result as often as it was logged, so the size is a count and the order
  // is the order of arrival.
  std::vector<UINT> out;
  for (const Seen& seen : Log())
    if (seen.window == window && std::find(kinds.begin(), kinds.end(), seen.message) != kinds.end())
      out.push_back(seen.message);
  return out;
}

inline HWND MakeTop(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0) {
  RegisterRecordingClass();
  return CreateWindowExW(exStyle, u"Recording", u"top", style, x, y, width, height, nullptr, nullptr, nullptr,
                         nullptr);
}

inline HWND MakeChild(HWND parent, int id, int x, int y, int width, int height, DWORD style = WS_CHILD | WS_VISIBLE) {
  RegisterRecordingClass();
  // For a child window the menu argument carries the control identifier.
  return CreateWindowExW(0, u"Recording", u"child", style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}

}  // namespace wintest
