// The dialog manager: dialogs from templates, their procedure, keys and
// modal loop, and the dialog-item helpers.
#include <cmath>
#include <string>

#include "dc_object.h"
#include "dialog_state.h"
#include "dialog_template.h"
#include "log.h"
#include "window_classes.h"
#include "window_manager.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/kernel.h"
#include "win32/window.h"
#include "winsim/machine.h"

using winsim::detail::DialogState;
using winsim::detail::Log;
using winsim::detail::WindowObject;
using winsim::detail::WithWindowLocked;
using winsim::detail::CheckWindow;
using winsim::detail::NotAWindow;

namespace {

// Rounds to the nearest integer, halves away from zero: 7 * 6 / 4 = 10.5 gives 11, and -7 gives
// -11. Multiplying as double keeps large products from overflowing an int.
int MulDiv(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

// The shared_ptr is copied under the window lock, so the state can still be read after the window
// is destroyed. DialogBoxIndirectParamW relies on this for its result. Null means the window has
// no dialog state.
std::shared_ptr<DialogState> StateOf(HWND dialog) {
  std::shared_ptr<DialogState> state;
  WithWindowLocked(dialog, [&](WindowObject& found) { state = found.dialog; });
  return state;
}

// The procedure lives in the window's extra bytes; a window with too few of them yields null. The
// pointer is copied out under the lock, and the caller runs the procedure after the lock is
// released.
DLGPROC DialogProcedureOf(HWND dialog) {
  LONG_PTR value = 0;
  WithWindowLocked(dialog, [&](WindowObject& found) {
    if (found.extra.size() >= static_cast<std::size_t>(DLGWINDOWEXTRA))
      std::memcpy(&value, found.extra.data() + DWLP_DLGPROC, sizeof value);
  });
  return reinterpret_cast<DLGPROC>(value);
}

bool IsDialogResultMessage(UINT message) {
  // Messages whose answer is the dialog procedure's own result.
  return message == WM_INITDIALOG || message == WM_CTLCOLOREDIT || message == WM_CTLCOLORDLG ||
         message == WM_CTLCOLORSTATIC || message == 0x0134u /*WM_CTLCOLORLISTBOX*/ ||
         message == 0x0135u /*WM_CTLCOLORBTN*/ || message == 0x0137u /*WM_CTLCOLORSCROLLBAR*/;
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

// Falls back to IDOK when no child reports itself as the default button, so Enter still sends a
// command in such a dialog.
WORD DefaultButtonId(HWND dialog) {
  for (const HWND child : winsim::detail::ChildrenOf(dialog)) {
    const auto code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_DEFPUSHBUTTON) != 0) return static_cast<WORD>(GetDlgCtrlID(child));
  }
  return IDOK;
}

// When no control has the id, lParam is null but the command is still sent. Escape therefore works
// in a dialog without a cancel button.
void SendCommand(HWND dialog, WORD id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace

// The dialog procedure goes first, and a nonzero answer means it handled the message. Only what it
// declines, or what arrives before it is installed, reaches the defaults below.
extern "C" LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const DLGPROC procedure = DialogProcedureOf(dialog)) {
    const INT_PTR answer = procedure(dialog, message, wParam, lParam);
    // For these messages the answer is the result itself, such as the brush for a colour message;
    // 0 there means no brush and falls through to the defaults. For WM_INITDIALOG 0 is an answer
    // too, as it says the procedure has placed the focus itself.
    if (IsDialogResultMessage(message) && (answer != 0 || message == WM_INITDIALOG)) return answer;
    // For other messages the nonzero answer only says "handled"; the real result is what the
    // procedure stored in DWLP_MSGRESULT.
    if (answer != 0) return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  }
  switch (message) {
    case WM_CLOSE: SendCommand(dialog, IDCANCEL); return 0;  // a dialog closes through IDCANCEL
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        const auto state = StateOf(dialog);
        // The remembered control may have been destroyed while the dialog was inactive, so it is
        // checked before use.
        HWND target = state != nullptr && IsWindow(state->savedFocus) ? state->savedFocus : FirstTabStop(dialog);
        const HWND focus = GetFocus();
        // Focus that is already on a control inside the dialog is left alone.
        if (target != nullptr && focus != target && !IsChild(dialog, focus)) SetFocus(target);
      } else if (const auto state = StateOf(dialog)) {
        const HWND focus = GetFocus();
        if (IsChild(dialog, focus)) state->savedFocus = focus;
      }
      return 0;
    case DM_GETDEFID: return MAKELONG(DefaultButtonId(dialog), 0x534B);  // DC_HASDEFID
    case WM_INITDIALOG:
    case WM_COMMAND: return 0;
    default: return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

namespace winsim::detail {

LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}

}  // namespace winsim::detail

namespace {

// Shared by the modal and modeless calls. It creates the window hidden, attaches the state and the
// procedure, makes the controls, and sends WM_INITDIALOG last, when all controls exist. Showing
// the dialog is left to the caller, which learns from visible whether the template asked for it.
// Null means that nothing remains of the dialog.
HWND CreateFromTemplate(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC procedure,
                        LPARAM initParam, bool modal, bool& visible) {
  if (dialogTemplate == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto parsed = winsim::detail::ParseDialogTemplate(dialogTemplate);
  auto state = std::make_shared<DialogState>();
  state->modal = modal;
  if (parsed.hasFont) {
    const int dpi = winsim::detail::Screen().dpi;
    // The base units follow from point size and screen DPI alone; the font face isn't measured. At
    // 96 DPI, 8 points give 6 by 13 pixels, and 9 points give 6.75 and 14.625, rounded to 7 and
    // 15. The minimum of 1 keeps a tiny size from collapsing the dialog to nothing.
    state->baseX = std::max(1, MulDiv(6 * parsed.pointSize, dpi, 8 * 96));
    state->baseY = std::max(1, MulDiv(13 * parsed.pointSize, dpi, 8 * 96));
  }
  // Four horizontal or eight vertical dialog units make one base unit: 200 units at a base width
  // of 7 are 350 pixels.
  const auto toX = [&](int units) { return MulDiv(units, state->baseX, 4); };
  const auto toY = [&](int units) { return MulDiv(units, state->baseY, 8); };
  RECT rect{0, 0, toX(parsed.cx), toY(parsed.cy)};
  const DWORD style = parsed.style & ~WS_VISIBLE;
  // The template gives the size of the client area; this adds the frame and caption to get the
  // window size.
  AdjustWindowRectEx(&rect, style, FALSE, parsed.exStyle);
  POINT origin{toX(parsed.x), toY(parsed.y)};
  // Template positions count from the parent's client area unless DS_ABSALIGN makes them screen
  // positions.
  if (parent != nullptr && (parsed.style & DS_ABSALIGN) == 0) ClientToScreen(parent, &origin);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if ((parsed.style & DS_CENTER) != 0) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centring replaces the template's position and uses the full window size: in a work area 1920
    // wide, a dialog of 400 starts at 760.
    origin = POINT{work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2};
  }
  const std::u16string className = parsed.className.empty() ? std::u16string(winsim::detail::kDialogClassName)
                                                             : parsed.className;
  const HWND dialog = CreateWindowExW(parsed.exStyle, className.c_str(), parsed.title.c_str(), style, origin.x,
                                      origin.y, width, height, parent, nullptr, instance, nullptr);
  if (dialog == nullptr) return nullptr;
  // The window has to exist before it can hold state or procedure, so the dialog procedure doesn't
  // see the messages sent while CreateWindowExW runs.
  WithWindowLocked(dialog, [&](WindowObject& found) { found.dialog = state; });
  if (SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure)) == 0 &&
      GetLastError() != ERROR_SUCCESS) {
    Log().error("CreateDialogIndirectParamW: the dialog's class has no room for the dialog procedure");
    DestroyWindow(dialog);
    return nullptr;
  }
  for (const auto& item : parsed.items) {
    // A class atom travels in the pointer argument as a small number instead of a string address.
    const LPCWSTR itemClass = item.classAtom != 0
                                  ? reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(item.classAtom))
                                  : item.className.c_str();
    // For a child window the menu argument carries the control id, which GetDlgItem later searches
    // for.
    const HWND control = CreateWindowExW(
        item.exStyle, itemClass, item.title.c_str(), item.style | WS_CHILD, toX(item.x), toY(item.y), toX(item.cx),
        toY(item.cy), dialog, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance,
        const_cast<void*>(item.creationData));
    if (control == nullptr && (parsed.style & DS_NOFAILCREATE) == 0) {
      Log().warn("CreateDialogIndirectParamW: control {} could not be made", item.id);
      DestroyWindow(dialog);
      return nullptr;
    }
  }
  const HWND first = FirstTabStop(dialog);
  // A nonzero answer asks for the default focus. The dialog is checked again because its procedure
  // may have destroyed it while handling the message.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) != 0 && IsWindow(dialog)) {
    if (first != nullptr) {
      SetFocus(first);
      // Controls that support selection, such as edits, get their whole text selected, so typing
      // replaces it.
      if ((SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessageW(first, EM_SETSEL, 0, -1);
    }
  }
  if (!IsWindow(dialog)) return nullptr;
  visible = (parsed.style & WS_VISIBLE) != 0;
  return dialog;
}

}  // namespace

extern "C" HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                           DLGPROC procedure, LPARAM initParam) {
  bool visible = false;
  const HWND dialog = CreateFromTemplate(instance, dialogTemplate, parent, procedure, initParam, false, visible);
  if (dialog != nullptr && visible) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

// Runs its own message loop until EndDialog is called, the window disappears or WM_QUIT arrives.
// Unlike the modeless call, it shows the dialog whether or not the template has WS_VISIBLE.
extern "C" INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                           DLGPROC procedure, LPARAM initParam) {
  // The parent may be a control; disabling its top-level window blocks the whole window behind the
  // dialog.
  const HWND owner = parent != nullptr ? GetAncestor(parent, GA_ROOT) : nullptr;
  // Remembers whether this call did the disabling, so an owner that was already disabled stays so
  // afterwards.
  const bool disabledOwner = owner != nullptr && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, FALSE);
  bool visible = false;
  const HWND dialog = CreateFromTemplate(instance, dialogTemplate, owner, procedure, initParam, true, visible);
  if (dialog == nullptr) {
    if (disabledOwner) EnableWindow(owner, TRUE);
    return -1;
  }
  const auto state = StateOf(dialog);
  // EndDialog may already have been called during WM_INITDIALOG. Then the dialog is never shown,
  // the loop is skipped and the result is returned at once.
  if (!state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  bool quit = false;
  int quitCode = 0;
  MSG message{};
  while (!state->ended && IsWindow(dialog)) {
    if (!GetMessageW(&message, nullptr, 0, 0)) {
      quit = true;  // WM_QUIT ends the dialog and goes on to the outer loop
      quitCode = static_cast<int>(message.wParam);
      break;
    }
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner is enabled before the dialog is destroyed; while it is disabled, Windows would
  // activate some other window instead.
  if (disabledOwner) EnableWindow(owner, TRUE);
  // Without EndDialog, as after WM_QUIT or a direct DestroyWindow, the result is -1.
  const INT_PTR result = state->ended ? state->result : -1;
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner != nullptr && IsWindow(owner)) SetActiveWindow(owner);
  if (quit) PostQuitMessage(quitCode);
  return result;
}

// Only marks the dialog as ended, stores the result and hides it; the modal loop destroys the
// window once control returns there. A modeless dialog has no such loop and is merely hidden.
extern "C" BOOL EndDialog(HWND dialog, INT_PTR result) {
  const auto state = StateOf(dialog);
  if (state == nullptr) {
    NotAWindow(dialog, "EndDialog", "a dialog");
    return FALSE;
  }
  state->ended = true;
  state->result = result;
  ShowWindow(dialog, SW_HIDE);
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

// TRUE means the message has been dealt with, including dispatching it, so the caller must not
// dispatch it again. Messages for other windows, or for no window, return FALSE and stay with the
// caller.
extern "C" BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
  if (message == nullptr || !IsWindow(dialog)) return FALSE;
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  if (message->message == WM_KEYDOWN) {
    // The focused control decides first: with DLGC_WANTALLKEYS it receives Enter, Escape and Tab
    // as ordinary keys.
    const LRESULT code = SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
    if ((code & DLGC_WANTALLKEYS) == 0) {
      switch (message->wParam) {
        case VK_RETURN: {
          // Asked by message so that the dialog procedure can name another default. The low word
          // drops the DC_HASDEFID mark: 0x534B0001 gives id 1.
          const WORD id = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
          SendCommand(dialog, id);
          return TRUE;
        }
        case VK_ESCAPE: SendCommand(dialog, IDCANCEL); return TRUE;
        case VK_TAB:
          if ((code & DLGC_WANTTAB) == 0) {
            const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            if (const HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE)) {
              SetFocus(next);
              if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessageW(next, EM_SETSEL, 0, -1);
            }
            // Tab is consumed even when there is no control to move to.
            return TRUE;
          }
          break;
        default: break;
      }
    }
  }
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}

extern "C" HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (const HWND child : winsim::detail::ChildrenOf(dialog)) {
    // Tests the control's own style bits, so controls count as tab stops even while the dialog
    // itself is still hidden, as it is during creation.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if ((style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0) stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  const auto at = std::find(stops.begin(), stops.end(), control);
  // A null control, or one that is no tab stop, starts from the end that matches the direction.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  const auto index = static_cast<std::size_t>(at - stops.begin());
  // Wraps at both ends. With three stops, going back from index 0 gives (0 + 3 - 1) % 3 = 2;
  // adding the size first keeps the unsigned index from going below zero.
  return previous ? stops[(index + stops.size() - 1) % stops.size()] : stops[(index + 1) % stops.size()];
}

// If several children share an id, the first one found wins. The control-id error is set only when
// the dialog is a valid window.
extern "C" HWND GetDlgItem(HWND dialog, int id) {
  for (const HWND child : winsim::detail::ChildrenOf(dialog))
    if (GetDlgCtrlID(child) == id) return child;
  if (CheckWindow(dialog, "GetDlgItem")) SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

extern "C" BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SetWindowTextW(item, text) : FALSE;
}

extern "C" UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxChars) {
  const HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    // A missing control yields an empty string, so the caller's buffer is always terminated if it
    // has room; GetDlgItemInt reads it straight afterwards.
    if (text != nullptr && maxChars > 0) text[0] = u'\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, text, maxChars));
}

extern "C" BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits print differently: 0xFFFFFFFF is "-1" when signed and "4294967295" when not.
  const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

// Returns 0 both for a real zero and for a failure; only translated tells them apart, so it starts
// as FALSE and turns TRUE once all checks pass.
extern "C" UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) *translated = FALSE;
  char16_t buffer[32] = {};
  GetDlgItemTextW(dialog, id, buffer, 32);
  std::string text;
  for (const char16_t* c = buffer; *c != 0; ++c) {
    // Rejected before narrowing, which would keep only the low byte and turn U+0131 into the digit
    // 1.
    if (*c > 0x7F) return 0;
    text.push_back(static_cast<char>(*c));
  }
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  text = text.substr(first);
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used, 10);
    // The whole text must be used up: "12a" stops after 2 of 3 characters and fails, and so does a
    // trailing blank.
    if (used != text.size() || (!isSigned && value < 0) || value > 0xFFFFFFFFll || value < -0x80000000ll) return 0;
    if (translated != nullptr) *translated = TRUE;
    return static_cast<UINT>(value);
  } catch (const std::exception&) {
    return 0;
  }
}

// A missing control gives 0, which can't be told from a control that answers 0.
extern "C" LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

// Uses the base units stored when this dialog was created, so the result matches the scale of its
// controls. With the default 8 by 16, the rectangle 4, 8, 40, 16 becomes 8, 16, 80, 32.
extern "C" BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  const auto state = StateOf(dialog);
  if (state == nullptr || rect == nullptr) {
    NotAWindow(dialog, "MapDialogRect", state == nullptr ? "a dialog" : "mappable without a rectangle");
    return FALSE;
  }
  *rect = RECT{MulDiv(rect->left, state->baseX, 4), MulDiv(rect->top, state->baseY, 8),
               MulDiv(rect->right, state->baseX, 4), MulDiv(rect->bottom, state->baseY, 8)};
  return TRUE;
}

// Width in the low word, height in the high word, the same as the DialogState defaults. A dialog
// with its own font can differ, and MapDialogRect accounts for that.
extern "C" LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }
