// The EDIT control: one line of text with a selection, a limit, ES_NUMBER
// and ES_READONLY, typed into through WM_CHAR. Its text is the window's
// title, so WM_GETTEXT and GetWindowTextW read it as for any window.
#include <algorithm>
#include <cstring>

#include "log.h"
#include "window_classes.h"
#include "window_manager.h"
#include "win32/clipboard.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/global_memory.h"
#include "win32/kernel.h"
#include "win32/window.h"

namespace winsim::detail {

// The offsets count UTF-16 units in the window's title and must stay within it, since
// ReplaceSelection uses them to cut the text.
struct EditState {
  std::size_t selStart = 0;  // the selection, start <= end
  std::size_t selEnd = 0;
  std::size_t limit = 32767;
  bool modified = false;
};

namespace {

constexpr std::size_t kNoLimit = 0x7FFFFFFE;

// A copy of the control taken in one locked visit. Changes to text and state take effect only
// through Write; the style is never written back.
struct EditView {
  std::u16string text;
  EditState state;
  DWORD style = 0;
};

bool Read(HWND window, EditView& view) {
  return WithWindowLocked(window, [&](WindowObject& found) {
    // A window that has no state yet gets a default one, so the copy below has something to read.
    if (found.edit == nullptr) found.edit = std::make_shared<EditState>();
    view.text = found.title;
    view.state = *found.edit;
    view.style = found.style;
  });
}

void Write(HWND window, const EditView& view) {
  WithWindowLocked(window, [&](WindowObject& found) {
    found.title = view.text;
    if (found.edit != nullptr) *found.edit = view.state;
  });
}

// Sends rather than posts, so the parent's WM_COMMAND handler has run by the time this returns. A
// control without a parent, or directly on the desktop, notifies nobody.
void Notify(HWND window, WORD code) {
  const HWND parent = GetAncestor(window, GA_PARENT);
  if (parent == nullptr || parent == GetDesktopWindow()) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
}

// Replaces the selection with `inserted`, as far as the limit lets it;
// false when nothing could change.
bool ReplaceSelection(HWND window, std::u16string_view inserted) {
  EditView view;
  if (!Read(window, view)) return false;
  auto& state = view.state;
  // With limit 5, text "abcd" and one character selected, kept is 3 and room is 2, so "xyz" goes
  // in as "xy" and cut is set.
  const std::size_t kept = view.text.size() - (state.selEnd - state.selStart);
  // The limit can be lower than the present length; without the test the unsigned subtraction
  // would wrap round to a huge room.
  const std::size_t room = kept >= state.limit ? 0 : state.limit - kept;
  const bool cut = inserted.size() > room;
  inserted = inserted.substr(0, room);
  // With nothing to insert and nothing selected, the text and the modified flag stay as they are.
  // When there is a selection it is still deleted, even if no room is left for new text.
  if (inserted.empty() && state.selStart == state.selEnd) {
    if (cut) Notify(window, EN_MAXTEXT);
    return false;
  }
  view.text.replace(state.selStart, state.selEnd - state.selStart, inserted);
  state.selStart = state.selEnd = state.selStart + inserted.size();
  state.modified = true;
  // Stored before any notification, so a parent that reads the text while handling EN_UPDATE or
  // EN_CHANGE gets the new one.
  Write(window, view);
  if (cut) Notify(window, EN_MAXTEXT);
  Notify(window, EN_UPDATE);
  Notify(window, EN_CHANGE);
  return true;
}

void TypeCharacter(HWND window, WCHAR character) {
  EditView view;
  if (!Read(window, view) || (view.style & ES_READONLY) != 0) return;
  if (character == VK_BACK) {
    // Backspace with nothing selected first selects the character to the left, and
    // ReplaceSelection then deletes it. The wider selection has to be written back because
    // ReplaceSelection reads the window afresh. At position 0 nothing changes.
    if (view.state.selStart == view.state.selEnd && view.state.selStart > 0) {
      --view.state.selStart;
      Write(window, view);
    }
    ReplaceSelection(window, u"");
    return;
  }
  if (character < 0x20) return;  // Enter, Esc, Tab and control keys type nothing into one line
  // The digit filter applies to typing alone; EM_REPLACESEL and WM_PASTE go to ReplaceSelection
  // directly.
  if ((view.style & ES_NUMBER) != 0 && (character < u'0' || character > u'9')) return;
  ReplaceSelection(window, std::u16string_view(&character, 1));
}

void DeleteForward(HWND window) {
  EditView view;
  if (!Read(window, view) || (view.style & ES_READONLY) != 0) return;
  // Works like Backspace, but selects the character to the right; at the end of the text nothing
  // changes.
  if (view.state.selStart == view.state.selEnd && view.state.selEnd < view.text.size()) {
    ++view.state.selEnd;
    Write(window, view);
  }
  ReplaceSelection(window, u"");
}

void MoveCaret(HWND window, int key) {
  EditView view;
  if (!Read(window, view)) return;
  std::size_t caret = view.state.selEnd;
  switch (key) {
    // With 1 to 3 selected in "hello", Left collapses the selection to 1 and Right to 3. Without a
    // selection each moves by one and stops at 0 or at the end of the text.
    case VK_LEFT: caret = view.state.selStart != view.state.selEnd ? view.state.selStart : (caret > 0 ? caret - 1 : 0); break;
    case VK_RIGHT: caret = std::min(caret + (view.state.selStart != view.state.selEnd ? 0 : 1), view.text.size()); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = view.text.size(); break;
    default: return;
  }
  view.state.selStart = view.state.selEnd = caret;
  Write(window, view);
}

LRESULT SetSelection(HWND window, WPARAM wParam, LPARAM lParam) {
  EditView view;
  if (!Read(window, view)) return 0;
  const auto length = static_cast<long long>(view.text.size());
  // Cut down to int, so that a -1 passed as the 32-bit value 0xFFFFFFFF still reads as -1 from a
  // wider parameter.
  long long start = static_cast<int>(wParam);
  long long end = static_cast<int>(lParam);
  if (start == -1) {
    // Deselects: the caret stays where the selection ended.
    view.state.selStart = view.state.selEnd;
    Write(window, view);
    return 0;
  }
  // A negative or too large offset means the end of the text. For five characters, 2 and -1 select
  // 2 to 5, while 4 and 1 are swapped into 1 to 4. This keeps start <= end <= length.
  if (end < 0 || end > length) end = length;
  if (start < 0 || start > length) start = length;
  if (start > end) std::swap(start, end);
  view.state.selStart = static_cast<std::size_t>(start);
  view.state.selEnd = static_cast<std::size_t>(end);
  Write(window, view);
  return 0;
}

LRESULT GetSelection(HWND window, WPARAM wParam, LPARAM lParam) {
  EditView view;
  if (!Read(window, view)) return 0;
  if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(view.state.selStart);
  if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(view.state.selEnd);
  // The packed result has 16 bits for each offset, so larger ones show as 0xFFFF; the pointers
  // above receive the unclipped values.
  return MAKELONG(static_cast<WORD>(std::min<std::size_t>(view.state.selStart, 0xFFFF)),
                  static_cast<WORD>(std::min<std::size_t>(view.state.selEnd, 0xFFFF)));
}

std::u16string ClipboardText() {
  std::u16string text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    const auto* chars = static_cast<const char16_t*>(GlobalLock(data));
    if (chars != nullptr) {
      // Bounds the search for the terminator, so a block without one is read to its end and no
      // further.
      const std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
      text.assign(chars, std::find(chars, chars + capacity, u'\0'));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void CopySelection(HWND window) {
  EditView view;
  // An ES_PASSWORD control does not put its text on the clipboard, and an empty selection leaves
  // the clipboard's content alone.
  if (!Read(window, view) || view.state.selStart == view.state.selEnd || (view.style & ES_PASSWORD) != 0) return;
  const std::u16string selected = view.text.substr(view.state.selStart, view.state.selEnd - view.state.selStart);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (selected.size() + 1) * sizeof(char16_t));
  if (block == nullptr) return;
  auto* chars = static_cast<char16_t*>(GlobalLock(block));
  std::memcpy(chars, selected.c_str(), (selected.size() + 1) * sizeof(char16_t));
  GlobalUnlock(block);
  if (!OpenClipboard(window)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  // Once SetClipboardData succeeds the system owns the block, and freeing it here would leave the
  // clipboard with a dead handle. After a failure it still has to be freed here.
  if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
  CloseClipboard();
}

}  // namespace

LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      WithWindowLocked(window, [](WindowObject& found) { found.edit = std::make_shared<EditState>(); });
      return TRUE;
    }
    case WM_SETTEXT: {
      // The new text goes in first. The old offsets could lie past its end, so the selection then
      // returns to 0, and text set this way counts as unmodified.
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      EditView view;
      if (Read(window, view)) {
        view.state.selStart = view.state.selEnd = 0;
        view.state.modified = false;
        Write(window, view);
      }
      Notify(window, EN_UPDATE);
      Notify(window, EN_CHANGE);
      return result;
    }
    case WM_CHAR:
    case WM_IME_CHAR: TypeCharacter(window, static_cast<WCHAR>(wParam)); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) DeleteForward(window);
      else MoveCaret(window, static_cast<int>(wParam));
      return 0;
    case EM_SETSEL: return SetSelection(window, wParam, lParam);
    case EM_GETSEL: return GetSelection(window, wParam, lParam);
    case EM_REPLACESEL: {
      EditView view;
      if (Read(window, view) && (view.style & ES_READONLY) == 0)
        ReplaceSelection(window, std::u16string_view(reinterpret_cast<LPCWSTR>(lParam) != nullptr
                                                         ? reinterpret_cast<LPCWSTR>(lParam)
                                                         : u""));
      return 0;
    }
    case EM_LIMITTEXT: {
      EditView view;
      if (Read(window, view)) {
        // Zero asks for the largest limit. Text that is already longer is not cut, since the limit
        // acts only when ReplaceSelection inserts.
        view.state.limit = wParam != 0 ? static_cast<std::size_t>(wParam) : kNoLimit;
        Write(window, view);
      }
      return 0;
    }
    case EM_GETLIMITTEXT: {
      EditView view;
      return Read(window, view) ? static_cast<LRESULT>(view.state.limit) : 0;
    }
    case EM_GETMODIFY: {
      EditView view;
      return Read(window, view) && view.state.modified ? TRUE : FALSE;
    }
    case EM_SETMODIFY: {
      EditView view;
      if (Read(window, view)) {
        view.state.modified = wParam != 0;
        Write(window, view);
      }
      return 0;
    }
    case EM_SETREADONLY:
      // The read-only state lives in the window's style, where Read picks it up, so it applies
      // from the next message on.
      WithWindowLocked(window, [&](WindowObject& found) {
        found.style = wParam != 0 ? (found.style | ES_READONLY) : (found.style & ~static_cast<DWORD>(ES_READONLY));
      });
      return TRUE;
    case WM_PASTE: {
      EditView view;
      if (Read(window, view) && (view.style & ES_READONLY) == 0) {
        std::u16string text = ClipboardText();
        // One line: the text stops at the first line break.
        text = text.substr(0, text.find_first_of(u"\r\n"));
        ReplaceSelection(window, text);
      }
      return 0;
    }
    case WM_COPY: CopySelection(window); return 0;
    case WM_CUT: {
      EditView view;
      if (!Read(window, view) || (view.style & ES_READONLY) != 0) return 0;
      CopySelection(window);
      ReplaceSelection(window, u"");
      return 0;
    }
    case WM_CLEAR: {
      EditView view;
      if (Read(window, view) && (view.style & ES_READONLY) == 0) ReplaceSelection(window, u"");
      return 0;
    }
    // Asks a dialog to leave characters and arrow keys to this control. Tab is not asked for, so
    // it can still move between controls.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_SETFOCUS: Notify(window, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: Notify(window, EN_KILLFOCUS); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace winsim::detail
