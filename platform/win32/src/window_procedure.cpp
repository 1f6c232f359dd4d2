// DefWindowProcW, CallWindowProcW and the window's slots (subclassing goes
// through GWLP_WNDPROC).
#include <cstring>

#include "log.h"
#include "text.h"
#include "window_classes.h"
#include "window_manager.h"
#include "win32/cursor.h"
#include "win32/kernel.h"
#include "win32/window.h"

using winsim::detail::CallProcedure;
using winsim::detail::Log;
using winsim::detail::WindowObject;
using winsim::detail::WithWindowLocked;
using winsim::detail::CheckWindow;
using winsim::detail::WithWindow;

namespace {

// Supplies the default answers to window messages and gives access to a window's title, numbered
// slots and named properties. Title calls travel as messages, so a window's own procedure sees
// them before DefWindowProcW reads or stores the title. Slot calls go through GetSlot and SetSlot,
// which run ReadSlot and WriteSlot under the window table's lock. Values are copied into locals
// there, and messages, logging and repainting follow once the lock is released, because the mutex
// is not recursive.
int CopyText(std::u16string_view text, LPWSTR buffer, std::size_t maxChars) {
  // Zero must be turned away before the subtraction below, which would wrap to a huge count. One
  // place is kept for the terminator: "Hello" into 4 characters stores "Hel" and returns 3.
  if (buffer == nullptr || maxChars == 0) return 0;
  const std::size_t count = std::min(text.size(), maxChars - 1);
  text.copy(buffer, count);
  buffer[count] = u'\0';
  return static_cast<int>(count);
}

std::u16string TitleOf(HWND window) {
  std::u16string title;
  // Takes a copy under the lock so that callers can use the text after it is released. The result
  // stays empty when there is no such window.
  WithWindowLocked(window, [&](WindowObject& found) { title = found.title; });
  return title;
}

LRESULT HitTest(HWND window, LPARAM lParam) {
  // The point is in screen coordinates and is read as signed, since a screen left of or above the
  // main one has negative positions.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT outer{};
  GetWindowRect(window, &outer);
  if (!PtInRect(&outer, point)) return HTNOWHERE;
  POINT client = point;
  ScreenToClient(window, &client);
  RECT inner{};
  GetClientRect(window, &inner);
  if (PtInRect(&inner, client)) return HTCLIENT;
  // Whatever lies inside the window but outside its client area counts as caption; borders are not
  // told apart.
  return HTCAPTION;
}

LRESULT SetCursorDefault(HWND window, WPARAM wParam, LPARAM lParam) {
  // A parent may choose the cursor for its children first.
  const HWND parent = GetAncestor(window, GA_PARENT);
  if (parent != nullptr && parent != GetDesktopWindow() && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0) {
    // The parent's default handling asks its own parent in turn, so the request climbs to the
    // top-level window. A nonzero answer means that an ancestor has set the cursor, and the child
    // must leave it alone.
    if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
  }
  if (static_cast<short>(LOWORD(lParam)) == HTCLIENT) {
    std::u16string key;
    // Only the key is copied under the lock; the class lookup and SetCursor run after it is
    // released.
    WithWindowLocked(window, [&](WindowObject& found) { key = found.classKey; });
    const auto windowClass = winsim::detail::FindWindowClass(key);
    // The arrow is the fallback for an unregistered class and for a class without a cursor.
    SetCursor(windowClass && windowClass->cursor != nullptr ? windowClass->cursor : LoadCursorW(nullptr, IDC_ARROW));
  } else {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
  return FALSE;
}

}  // namespace

extern "C" LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Zero here would make window creation fail.
    case WM_NCCREATE: return TRUE;
    // A window that wants to ask before closing must handle WM_CLOSE itself and not pass it on.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NCHITTEST: return HitTest(window, lParam);
    case WM_SETCURSOR: return SetCursorDefault(window, wParam, lParam);
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(TitleOf(window).size());
    // wParam is the buffer's size with the terminator included, while WM_GETTEXTLENGTH leaves the
    // terminator out. A caller therefore needs a buffer one larger than that length.
    case WM_GETTEXT: return CopyText(TitleOf(window), reinterpret_cast<LPWSTR>(lParam), wParam);
    case WM_SETTEXT: {
      // The text is copied into a string of its own, so the window does not depend on the caller's
      // buffer after the message returns.
      const std::u16string text(winsim::detail::WideView(reinterpret_cast<LPCWSTR>(lParam)));
      return WithWindowLocked(window, [&](WindowObject& found) { found.title = text; }) ? TRUE : FALSE;
    }
    case WM_SETFONT:
      WithWindowLocked(window, [&](WindowObject& found) { found.font = reinterpret_cast<HANDLE>(wParam); });
      if (LOWORD(lParam) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      HANDLE font = nullptr;
      WithWindowLocked(window, [&](WindowObject& found) { font = found.font; });
      return reinterpret_cast<LRESULT>(font);
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // Nothing is drawn, but BeginPaint validates the update area. Without it WM_PAINT would keep
      // coming back for the same area.
      if (BeginPaint(window, &paint) != nullptr) EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      const ULONG_PTR brush = GetClassLongPtrW(window, GCLP_HBRBACKGROUND);
      return brush != 0 ? 1 : 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Focus that already rests on the window or on a control inside it is kept, so activating
        // a dialog does not take the focus from its current field.
        if (focus != window && !IsChild(window, focus)) SetFocus(window);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are used by the system and must be masked off: 0xF063 becomes 0xF060.
      // WM_CLOSE is sent rather than destroying the window here, so its procedure can still
      // refuse.
      if ((wParam & 0xFFF0u) == 0xF060u) SendMessageW(window, WM_CLOSE, 0, 0);  // SC_CLOSE
      return 0;
    default: return 0;
  }
}

extern "C" LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (procedure == nullptr) {
    Log().warn("CallWindowProcW: no procedure to call");
    return 0;
  }
  // Calls the given procedure, not the window's current one. A subclass passes messages on this
  // way to the procedure it replaced; going through the window would lead straight back to the
  // subclass.
  return procedure(window, message, wParam, lParam);
}

namespace {

// The extra bytes at `offset`, `size` bytes wide, or null when outside them.
unsigned char* ExtraAt(WindowObject& window, int offset, std::size_t size) {
  // The sign is tested before the cast, which would turn a negative offset into a huge one. With
  // 16 extra bytes and 8-byte values, offset 8 is the last that fits; 9 would end at 17.
  if (offset < 0 || static_cast<std::size_t>(offset) + size > window.extra.size()) return nullptr;
  return window.extra.data() + offset;
}

bool IsPointerIndex(int index) {
  return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT || index == GWLP_USERDATA;
}

// `ok` tells a slot that holds zero from an index that does not exist. The named slots have
// negative indexes, so offsets into the extra bytes cannot clash with them.
LONG_PTR ReadSlot(WindowObject& window, int index, bool& ok) {
  ok = true;
  switch (index) {
    // A window without its own procedure reports DefWindowProcW, so the value can be handed to
    // CallWindowProcW as it is.
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window.procedure != nullptr ? window.procedure : DefWindowProcW);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window.instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window.parent != nullptr ? window.parent : window.owner);
    case GWLP_USERDATA: return window.userData;
    case GWLP_ID: return reinterpret_cast<LONG_PTR>(window.menu);
    case GWL_STYLE: return static_cast<LONG>(window.style);
    case GWL_EXSTYLE: return static_cast<LONG>(window.exStyle);
    default:
      if (unsigned char* bytes = ExtraAt(window, index, sizeof(LONG_PTR))) {
        LONG_PTR value = 0;
        // Copied bytewise because the offset need not be aligned for a LONG_PTR.
        std::memcpy(&value, bytes, sizeof value);
        return value;
      }
      ok = false;
      return 0;
  }
}

bool WriteSlot(WindowObject& window, int index, LONG_PTR value) {
  switch (index) {
    case GWLP_WNDPROC:
      if (value == 0) return false;  // a window always has a procedure
      window.procedure = reinterpret_cast<WNDPROC>(value);
      return true;
    case GWLP_HINSTANCE: window.instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GWLP_HWNDPARENT:
      if (window.parent != nullptr) return false;  // SetParent changes a child's parent
      window.owner = reinterpret_cast<HWND>(value);
      return true;
    case GWLP_USERDATA: window.userData = value; return true;
    case GWLP_ID: window.menu = reinterpret_cast<HMENU>(value); return true;
    case GWL_STYLE: window.style = static_cast<DWORD>(value); return true;
    case GWL_EXSTYLE:
      window.exStyle = static_cast<DWORD>(value);
      // Dropping the layered bit resets the colour key, alpha and flags, so setting it again later
      // starts from the defaults.
      if ((window.exStyle & WS_EX_LAYERED) == 0) window.layered = {};
      return true;
    default:
      if (unsigned char* bytes = ExtraAt(window, index, sizeof(LONG_PTR))) {
        std::memcpy(bytes, &value, sizeof value);
        return true;
      }
      return false;
  }
}

LONG_PTR GetSlot(HWND window, int index) {
  LONG_PTR value = 0;
  bool ok = true;
  // WithWindow has already logged and set the error for a bad handle, so nothing is added here.
  if (!WithWindow(window, "GetWindowLongPtrW", [&](WindowObject& found) { value = ReadSlot(found, index, ok); })) return 0;
  if (!ok) {
    Log().warn("GetWindowLongPtrW: index {} is outside the window's slots", index);
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // A slot may hold zero, so the cleared error is what tells that value from a failure.
  SetLastError(ERROR_SUCCESS);
  return value;
}

LONG_PTR SetSlot(HWND window, int index, LONG_PTR value) {
  LONG_PTR previous = 0;
  bool ok = true;
  bool written = false;
  const bool exists = WithWindow(window, "SetWindowLongPtrW", [&](WindowObject& found) {
    // Reading first yields the previous value and also checks the index, so a bad index does not
    // reach WriteSlot. Both steps run under one lock, so no other write can come between them.
    previous = ReadSlot(found, index, ok);
    if (ok) written = WriteSlot(found, index, value);
  });
  if (!exists) return 0;
  if (!ok || !written) {
    Log().warn("SetWindowLongPtrW: index {} cannot take the value given", index);
    // A valid index with a refused value, such as a zero procedure, is a bad parameter; an index
    // that matches no slot is a bad index.
    SetLastError(ok ? ERROR_INVALID_PARAMETER : ERROR_INVALID_INDEX);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return previous;
}

}  // namespace

extern "C" LONG_PTR GetWindowLongPtrW(HWND window, int index) { return GetSlot(window, index); }

extern "C" LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) { return SetSlot(window, index, value); }

extern "C" LONG GetWindowLongW(HWND window, int index) {
  // LONG has 32 bits, so a 64-bit pointer would come back cut short. GWLP_ID is not among the
  // refused slots and can be read here.
  if (IsPointerIndex(index)) {
    Log().error("GetWindowLongW: slot {} holds a pointer; use GetWindowLongPtrW", index);
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(GetSlot(window, index));
}

extern "C" LONG SetWindowLongW(HWND window, int index, LONG value) {
  if (IsPointerIndex(index)) {
    // Cutting a procedure's address to 32 bits would crash the next message.
    Log().error("SetWindowLongW: slot {} holds a pointer; use SetWindowLongPtrW", index);
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // Passing through DWORD keeps the style's top bit from spreading: 0x80000000 arrives as a
    // positive 64-bit value. Other slots keep their sign, so -1 stays -1.
    return static_cast<LONG>(SetSlot(window, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  }
  return static_cast<LONG>(SetSlot(window, index, value));
}

namespace {

std::u16string PropertyKey(LPCWSTR name) {
  const auto value = reinterpret_cast<std::uintptr_t>(name);
  // A value below 0x10000 is an atom, not an address, and must not be read as text. The key is "#"
  // and one character with the atom's value: atom 0x41 gives "#A".
  if (value < 0x10000) return u"#" + std::u16string(1, static_cast<char16_t>(value));
  return winsim::detail::FoldCase(name);
}

}  // namespace

extern "C" BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string key = PropertyKey(name);
  // An existing property of that name is overwritten, and its old handle is neither returned nor
  // released.
  if (!WithWindow(window, "SetPropW", [&](WindowObject& found) { found.properties[key] = data; })) return FALSE;
  return TRUE;
}

extern "C" HANDLE GetPropW(HWND window, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  const std::u16string key = PropertyKey(name);
  HANDLE data = nullptr;
  // A missing window and a missing property both give null, without a log line, unlike SetPropW.
  WithWindowLocked(window, [&](WindowObject& found) {
    const auto it = found.properties.find(key);
    if (it != found.properties.end()) data = it->second;
  });
  return data;
}

extern "C" HANDLE RemovePropW(HWND window, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  const std::u16string key = PropertyKey(name);
  HANDLE data = nullptr;
  WithWindowLocked(window, [&](WindowObject& found) {
    const auto it = found.properties.find(key);
    if (it == found.properties.end()) return;
    // The handle must be read before the erase, which invalidates the iterator. It goes back to
    // the caller, as removing the entry does not release what it refers to.
    data = it->second;
    found.properties.erase(it);
  });
  return data;
}

extern "C" BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!CheckWindow(window, "SetWindowTextW")) return FALSE;
  // Null text is sent as an empty string, so a procedure that handles WM_SETTEXT gets a readable
  // pointer from here.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")) != 0 ? TRUE
                                                                                                        : FALSE;
}

extern "C" int GetWindowTextLengthW(HWND window) {
  if (!CheckWindow(window, "GetWindowTextLengthW")) return 0;
  // Asked by message because a control may keep its text elsewhere than in the title; its own
  // procedure then gives the length.
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}
