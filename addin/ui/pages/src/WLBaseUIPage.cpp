// The page's life and its window: construction, the dialog procedure, the
// message map, the frame step and destruction.
#include "ui/pages/WLBaseUIPage.h"

#include <foundation/logging/Log.h>
#include <gdi/gdi.h>
#include <win32/resources.h>

#include "ui/input/InputManager.h"
#include "ui/pages/UIPageManager.h"
#include "ui/resources/EditSubclassMap.h"
#include "ui/resources/ResourceManager.h"

WL_LOG_SOURCE("WLBaseUIPage")

CWLBaseUIPage::CWLBaseUIPage(UINT id, std::string nodeName)
    : CWLNode(std::move(nodeName)), dialogId(static_cast<std::int32_t>(id)) {
  WL_LOG(Debug, "BaseUIPage creating ...");
  // The registry belongs to the calling thread and the destructor looks it up again, so a page
  // must be deleted on the thread that built it.
  GetThreadPageRegistry()->AddPage(this);
  WL_LOG(Debug, "BaseUIPage created [%d]", dialogId);
}

// Unregisters the page first, so that neither the registry's frame step nor the edit hooks keep a
// pointer to it, then frees the GDI objects it owns: the snapshot, each font in the list and each
// background brush made so far.
CWLBaseUIPage::~CWLBaseUIPage() {
  WL_LOG(Debug, "BaseUIPage destroying [%d]", dialogId);
  GetThreadPageRegistry()->RemovePage(this);
  GetThreadEditSubclassMap().RemoveAllForPage(this);
  ReleaseSnapshot();
  for (HFONT font : fonts) DeleteObject(font);
  for (auto& [control, colours] : controlColors) {
    if (colours.brush != nullptr) DeleteObject(colours.brush);
  }
  // A window the owner left behind must not call into a deleted page.
  if (window != nullptr && IsWindow(window)) SetWindowLongPtrW(window, DWLP_USER, 0);
  WL_LOG(Debug, "BaseUIPage destroyed");
}

// Looks the template up by number in the resource module. The returned pointer is the module's own
// resource memory, so callers must not free it; null means the template is missing or could not be
// loaded.
const DLGTEMPLATE* CWLBaseUIPage::FindTemplate() const {
  HMODULE module = GetResourceModule();
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(dialogId), RT_DIALOG);
  if (resource == nullptr) {
    WL_LOG(Debug, "BaseUIPage has no dialog template [%d]", dialogId);
    return nullptr;
  }
  HGLOBAL loaded = LoadResource(module, resource);
  return loaded == nullptr ? nullptr : static_cast<const DLGTEMPLATE*>(LockResource(loaded));
}

HWND CWLBaseUIPage::Create(HWND parent, LPARAM param) {
  const DLGTEMPLATE* dialogTemplate = FindTemplate();
  if (dialogTemplate == nullptr) return nullptr;
  // Stored before the window exists because OnInitPage runs inside the creation call and may read
  // it through GetInitParam. The Win32 init parameter itself is taken up by the page pointer that
  // DialogProc needs.
  initParam = param;
  HWND created = CreateDialogIndirectParamW(GetResourceModule(), dialogTemplate, parent, &CWLBaseUIPage::DialogProc,
                                            reinterpret_cast<LPARAM>(this));
  if (created == nullptr) window = nullptr;
  return created;
}

// Blocks until the dialog ends. RequestClose only sets a flag, so Update must keep running while
// the modal loop does. For example, OnOK stores IDOK, the next Update passes it to EndDialog, and
// this call returns it.
INT_PTR CWLBaseUIPage::DoModal(HWND parent, LPARAM param) {
  const DLGTEMPLATE* dialogTemplate = FindTemplate();
  if (dialogTemplate == nullptr) return -1;
  initParam = param;
  INT_PTR result = DialogBoxIndirectParamW(GetResourceModule(), dialogTemplate, parent, &CWLBaseUIPage::DialogProc,
                                           reinterpret_cast<LPARAM>(this));
  window = nullptr;
  return result;
}

BOOL CWLBaseUIPage::DestroyWindow() {
  if (window == nullptr) return FALSE;
  // The scope operator picks the Win32 function, which the member of the same name hides.
  // DialogProc clears the window field on WM_NCDESTROY, before this call returns.
  return ::DestroyWindow(window);
}

void CWLBaseUIPage::Attach(HWND hwnd) {
  window = hwnd;
  SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
  MarkAsPageRoot(hwnd);
}

INT_PTR CWLBaseUIPage::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The page pointer arrives with WM_INITDIALOG and is kept in the window's user slot. Messages
  // sent earlier, such as WM_SETFONT, find the slot empty and get the default handling below.
  if (message == WM_INITDIALOG) reinterpret_cast<CWLBaseUIPage*>(lParam)->Attach(hwnd);
  auto* page = reinterpret_cast<CWLBaseUIPage*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (page == nullptr) return FALSE;
  LRESULT result = 0;
  const bool handled = page->ProcessWindowMessage(hwnd, message, wParam, lParam, result);
  // WM_NCDESTROY is the last message a window gets. Clearing the handle only after the message map
  // has run leaves it valid for OnDestroyPage, which is called on the earlier WM_DESTROY.
  if (message == WM_NCDESTROY) page->window = nullptr;
  if (!handled) return FALSE;
  switch (message) {
    // A dialog procedure returns the colour message's brush directly; other results go through
    // DWLP_MSGRESULT with TRUE as the return value. A null brush therefore reads as FALSE and
    // gives the control its default colours.
    case WM_CTLCOLORSTATIC:
      return static_cast<INT_PTR>(result);
    default:
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
      return TRUE;
  }
}

bool CWLBaseUIPage::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_INITDIALOG:
      // Left unhandled: the dialog manager sets no default focus, the page
      // sets its own.
      OnInitDialog();
      return false;
    case WM_DESTROY:
      OnDestroyPage();
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      OnPointerMessage(message, lParam);
      result = 0;
      return true;
    case WM_SETCURSOR:
      OnSetCursor();
      result = 0;
      return true;
    case WM_PAINT:
      OnPaint();
      result = 0;
      return true;
    case WM_ERASEBKGND:
      // The base answer is 0 and nothing is erased. OnPaint covers the whole window from its
      // buffer, so an erase beforehand would only flicker.
      result = OnEraseBackground();
      return true;
    case WM_CTLCOLORSTATIC:
      result = reinterpret_cast<LRESULT>(OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
      return true;
    case WM_SHOWWINDOW:
      OnShowWindow();
      result = 1;
      return true;
    case WM_COMMAND: {
      // The high word is 0 for a button click, and also for the Enter and Esc keys, which the
      // dialog manager turns into IDOK and IDCANCEL. Other control notifications, such as an
      // edit's changes, are left unhandled.
      if (HIWORD(wParam) != 0) return false;
      const Vector2f origin;
      if (LOWORD(wParam) == IDOK) {
        OnOK(nullptr, 0, &origin);
        result = 0;
        return true;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        OnCancel(nullptr, 0, &origin);
        result = 0;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void CWLBaseUIPage::OnInitDialog() {
  WL_LOG(Debug, "BaseUIPage OnInitDialog [%d]", dialogId);
  // The scale has to be known first, since CenterOnScreen uses it, and so does any scaling the
  // page does in OnInitPage.
  if (scaleToScreen) ComputeScreenScale();
  CenterOnScreen();
  // A negative answer skips the layering and the focus but does not stop the creation: the window
  // still exists afterwards.
  if (OnInitPage() < 0) return;
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
  // A layered window is not shown until its attributes are set; alpha 255 makes it fully opaque.
  SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
  SetFocus(window);
}

void CWLBaseUIPage::OnPointerMessage(UINT message, LPARAM lParam) {
  // Read as signed: a captured pointer left of or above the window has
  // negative client coordinates.
  const Vector2f point = ui::PointerScreenPoint(window, lParam);
  // The input manager gets the message before the page's own hook runs. The default case below can
  // only be WM_MOUSEMOVE, as the message map sends just five messages here.
  ui::PostPointerMessage(window, message, lParam);
  switch (message) {
    case WM_LBUTTONDOWN: OnPointerDown(point); break;
    case WM_RBUTTONDOWN: OnRightPointerDown(point); break;
    case WM_LBUTTONUP: OnPointerUp(point); break;
    case WM_RBUTTONUP: OnRightPointerUp(point); break;
    default: OnPointerMove(point); break;
  }
}

void CWLBaseUIPage::OnSetCursor() {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  SetCursor(registry->IsHandCursorRequested() ? registry->GetHandCursor() : registry->GetNormalCursor());
}

std::int32_t CWLBaseUIPage::OnOK(void*, std::int32_t, const Vector2f*) {
  RequestClose(IDOK);
  return 0;
}

std::int32_t CWLBaseUIPage::OnCancel(void*, std::int32_t, const Vector2f*) {
  RequestClose(IDCANCEL);
  return 0;
}

// Only records the wish; Update ends the dialog on a later frame. Until then the last caller wins:
// IDOK followed by IDCANCEL closes with IDCANCEL. Once EndDialog has run, a new result has no
// effect.
void CWLBaseUIPage::RequestClose(std::int32_t result) {
  closeRequested = true;
  closeResult = result;
}

// One frame: queued redraws are painted first, then the delayed initialisation runs once its time
// has come, then a requested close is carried out. The node tree is stepped only when none of
// these ended the frame, so a closing page no longer updates its children.
void CWLBaseUIPage::Update(float dt) {
  FlushRedraw();
  if (!delayedInitDone && elapsed >= delayedInitDelay) {
    // Set before the call, so that a nested Update, for instance from a message loop run inside
    // OnDelayedInit, cannot start it a second time.
    delayedInitDone = true;
    RunDelayedInit();
    if (delayedInitEndsFrame) return;
  }
  if (closeRequested) {
    // Ended once: a modeless dialog stays (hidden) after EndDialog, and
    // ending it again on every frame would repeat the work for nothing.
    if (!closeEnded && window != nullptr) {
      closeEnded = true;
      EndDialog(window, closeResult);
    }
    return;
  }
  CWLNode::Update(dt);
}

void CWLBaseUIPage::RunDelayedInit() {
  WL_LOG(Debug, "BaseUIPage Delayed Initializing [%d]", dialogId);
  OnDelayedInit(GetDelayedInitParam());
  WL_LOG(Debug, "BaseUIPage Delayed Initialized [%d]", dialogId);
}
