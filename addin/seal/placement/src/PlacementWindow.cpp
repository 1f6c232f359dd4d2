// The document window while a seal is placed: its own procedure is replaced
// by a placement procedure that shows the seal cursor, stamps on a left
// click, cancels on a right click (and on Esc), and swallows everything
// else that would change the document.
#include <optional>

#include <foundation/codec/WindowFinder.h>
#include <foundation/prompts/PromptMessenger.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <ui/pages/UIPageManager.h>

#include "seal/controller/SealOperationController.h"

namespace {

constexpr LRESULT kSwallowed = 1;
constexpr WPARAM kEscape = 0x1B;

float ClientX(LPARAM lParam) { return static_cast<float>(static_cast<short>(LOWORD(lParam))); }
float ClientY(LPARAM lParam) { return static_cast<float>(static_cast<short>(HIWORD(lParam))); }

void ShowNormalCursor(COfficeDocAdapter& document) {
  CUIPageManagerImpl* pages = GetThreadPageRegistry();
  document.SetSealCursor(pages != nullptr ? pages->GetNormalCursor() : LoadCursorW(nullptr, IDC_ARROW));
}

LRESULT PassOn(const CSealOperationController& controller, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC own = controller.GetSavedWindowProc();
  if (own == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(own, window, message, wParam, lParam);
}

// What both hosts' placement procedures answer alike: the seal stays the
// cursor over the document, and typing and double clicks never reach it.
std::optional<LRESULT> SharedPlacementMessage(COfficeDocAdapter& document, UINT message) {
  switch (message) {
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
      document.ApplySealCursor();
      return kSwallowed;
    case WM_CHAR:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      return kSwallowed;
    default:
      return std::nullopt;
  }
}

// Every way out of a click ends the operation; a stamp that did not happen
// ends like a cancel, so that the document keeps its protection as it was.
void FinishClick(CSealOperationController& controller, bool stamped) {
  if (stamped) {
    controller.CompleteOperation();
  } else {
    controller.EndFailedStamp();
  }
}

}  // namespace

void CSealOperationController::BeginPlacement(HWND hostWindow) {
  COfficeDocAdapter& document = GetThreadDocContext();
  HWND documentWindow = nullptr;
  if (hostWindow != nullptr)
    GetWindowFinder().FindChildWindowByClass(hostWindow, document.IsWordLike() ? u"WwG" : u"EXCEL7", documentWindow);
  document.SetWindows(hostWindow, documentWindow);
  if (hostWindow == nullptr || documentWindow == nullptr) {
    ShowPromptText(u"文档窗口获取失败");
    return;
  }
  SetActiveWindow(documentWindow);
  SetForegroundWindow(documentWindow);
  SetFocus(documentWindow);
  if (document.IsWordLike() && mode == SealMode_PagingSeal) document.MoveSelectionToStart();
  savedWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(documentWindow, GWLP_WNDPROC));
  stampInProgress = false;
  stampReachedDocument = false;
  const WNDPROC placement = document.IsWordLike() ? &PlacementWndProcWord : &PlacementWndProcSheet;
  SetWindowLongPtrW(documentWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(placement));
  SetFocus(documentWindow);
}

void CSealOperationController::RestoreDocumentWindow() {
  if (savedWindowProc == nullptr) return;
  COfficeDocAdapter& document = GetThreadDocContext();
  const HWND documentWindow = document.GetDocumentWindow();
  const HWND hostWindow = document.GetHostWindow();
  if (documentWindow != nullptr) {
    SetWindowLongPtrW(documentWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedWindowProc));
    EnableWindow(documentWindow, TRUE);
  }
  if (hostWindow != nullptr) SetForegroundWindow(hostWindow);
  if (documentWindow != nullptr) {
    SetActiveWindow(documentWindow);
    SetFocus(documentWindow);
  }
  savedWindowProc = nullptr;
}

LRESULT CSealOperationController::PlacementWndProcWord(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CSealOperationController& self = GetThreadSealController();
  COfficeDocAdapter& document = GetThreadDocContext();
  if (const auto answer = SharedPlacementMessage(document, message)) return *answer;
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Esc cancels here too, as in spreadsheets: a user who sees the seal
      // as the cursor expects Esc to drop it.
      if (message == WM_KEYDOWN && wParam == kEscape && !self.stampInProgress) {
        self.stampInProgress = true;
        self.CancelOperation();
      }
      return kSwallowed;
    case WM_LBUTTONDOWN: {
      if (self.stampInProgress) return kSwallowed;
      ProtectionState unlocked;
      document.UnprotectDocument(-1, unlocked, false);
      document.SaveViewAnchor("OnSealing");
      self.TrackPlacementPoint(ClientX(lParam), ClientY(lParam));
      return kSwallowed;
    }
    case WM_LBUTTONUP: {
      if (self.stampInProgress) return kSwallowed;
      self.stampInProgress = true;
      POINT screen{static_cast<LONG>(ClientX(lParam)), static_cast<LONG>(ClientY(lParam))};
      ClientToScreen(window, &screen);
      if (!document.GetPageRectAtPosition(screen.x, screen.y) ||
          !self.CheckPagingStartPage(static_cast<float>(screen.x), static_cast<float>(screen.y))) {
        self.stampInProgress = false;
        return kSwallowed;
      }
      ShowNormalCursor(document);
      FinishClick(self, self.StampAtPoint(ClientX(lParam), ClientY(lParam)));
      return kSwallowed;
    }
    case WM_RBUTTONDOWN:
      if (self.stampInProgress) return kSwallowed;
      self.stampInProgress = true;
      self.CancelOperation();
      return kSwallowed;
    default:
      return PassOn(self, window, message, wParam, lParam);
  }
}

LRESULT CSealOperationController::PlacementWndProcSheet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CSealOperationController& self = GetThreadSealController();
  COfficeDocAdapter& document = GetThreadDocContext();
  if (const auto answer = SharedPlacementMessage(document, message)) return *answer;
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wParam == kEscape && !self.stampInProgress) self.CancelOperation();
      return kSwallowed;
    case WM_LBUTTONDOWN:
      return kSwallowed;
    case WM_LBUTTONUP: {
      if (self.stampInProgress) return kSwallowed;
      ProtectionState unlocked;
      document.UnprotectDocument(-1, unlocked, false);
      self.stampInProgress = true;
      FinishClick(self, self.StampAtPointSheet(ClientX(lParam), ClientY(lParam)));
      return kSwallowed;
    }
    case WM_RBUTTONDOWN:
      self.CancelOperation();
      if (self.stampInProgress) return kSwallowed;
      self.stampInProgress = true;
      return 0;
    default:
      return PassOn(self, window, message, wParam, lParam);
  }
}
