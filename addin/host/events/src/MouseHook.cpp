// The WH_MOUSE hook over placed seals. While no seal is being placed and the
// hook is not suspended, a button message in the document window whose
// pointer is on a seal picture is swallowed, so that the host neither
// selects nor moves the picture; a right button press arms the seal's
// context menu, which the frame tick opens.
#include "host/events/MouseHook.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "foundation/codec/WindowFinder.h"
#include "foundation/logging/Log.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "seal/controller/SealOperationController.h"
#include "seal/record/SealInfo.h"
#include "win32/cursor.h"
#include "win32/kernel.h"
#include "win32/message.h"
#include "win32/window.h"

namespace {

constexpr std::int32_t kPrintLayoutView = 3;

// One hook per process, installed and used on the UI thread only.
HHOOK g_mouseHook = nullptr;

bool IsButtonMessage(WPARAM message) {
  return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN ||
         message == WM_RBUTTONUP;
}

// The name of the seal picture under the pointer; empty when there is none.
// Word-like hosts test the screen point, spreadsheets the document window's
// client point.
std::u16string SealPictureNameAt(COfficeDocAdapter& adapter, POINT client, POINT screen) {
  if (adapter.IsWordLike()) {
    const auto shape = adapter.FindSealShapeAtPoint(static_cast<float>(screen.x), static_cast<float>(screen.y));
    return shape ? shape->GetName() : std::u16string();
  }
  const auto shape = adapter.FindSheetSealShapeAtPoint(static_cast<float>(client.x), static_cast<float>(client.y));
  return shape ? shape->GetName() : std::u16string();
}

// The record of the placed seal the pointer is on, or null.
SES_ESealInfo* PlacedSealUnderCursor(COfficeDocAdapter& adapter, CSealOperationController& controller,
                                     HWND target) {
  const HWND documentWindow = adapter.GetDocumentWindow();
  if (documentWindow == nullptr || !GetWindowFinder().IsDescendantOf(target, documentWindow)) return nullptr;
  POINT screen{};
  GetCursorPos(&screen);
  POINT client = screen;
  ScreenToClient(documentWindow, &client);
  RECT area{};
  if (!GetWindowRect(documentWindow, &area) || !PtInRect(&area, screen)) return nullptr;
  if (controller.IsContextMenuArmed() || controller.IsOperationArmed()) return nullptr;

  // The look-up unlocks the document for a moment; the saved flag read
  // before is put back afterwards, so that a click never leaves the
  // document modified.
  bool saved = false;
  const bool savedRead = adapter.GetDocumentSaved(saved);
  const bool unlockFirst = adapter.IsVersion12() || adapter.IsWordLike();
  ProtectionState unlocked;
  if (unlockFirst && !adapter.UnprotectDocument(0, unlocked, false)) {
    if (savedRead) adapter.RestoreDocumentSaved(saved);
    return nullptr;
  }
  std::u16string name;
  try {
    name = SealPictureNameAt(adapter, client, screen);
  } catch (const _com_error& error) {
    WL_LOG(Warning, "seal look-up under the pointer failed: host error 0x%08X", static_cast<unsigned>(error.Error()));
  }
  try {
    adapter.ReprotectDocument(0, unlocked);
  } catch (const _com_error& error) {
    WL_LOG(Error, "protecting again after the seal look-up failed: host error 0x%08X",
           static_cast<unsigned>(error.Error()));
  }
  const bool touchedProtection = std::find(unlocked.flags.begin(), unlocked.flags.end(), true) != unlocked.flags.end();

  SES_ESealInfo* record = nullptr;
  std::string tag;
  std::string code;
  std::int32_t order = 0;
  std::int32_t part = -10000;
  if (!name.empty() && CSealOperationController::ParseSealObjectName(name, &tag, &code, &order, &part))
    record = controller.FindSealEntryForShape(CSealOperationController::FormatSealObjectName(tag, code, order, -1));

  if (savedRead && (touchedProtection || (record != nullptr && saved))) adapter.RestoreDocumentSaved(saved);
  return record;
}

// 1 when the message is swallowed; nothing when it passes on.
std::optional<LRESULT> HookAnswer(int code, WPARAM message, LPARAM lParam) {
  CSealOperationController& controller = GetThreadSealController();
  if (controller.IsHookSuspended()) return std::nullopt;
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (adapter.IsWordLike() && adapter.GetWordViewType() != kPrintLayoutView) return std::nullopt;
  if (code != HC_ACTION || !IsButtonMessage(message) || lParam == 0) return std::nullopt;
  const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);

  SES_ESealInfo* record = PlacedSealUnderCursor(adapter, controller, mouse->hwnd);
  if (record == nullptr) return std::nullopt;
  if (message == WM_RBUTTONDOWN) controller.ArmSealContextMenu(adapter.GetHostWindow(), *record);
  return 1;
}

}  // namespace

void InstallMouseHookOnce() {
  if (g_mouseHook != nullptr) return;
  g_mouseHook = SetWindowsHookExW(WH_MOUSE, &MouseHookProc, nullptr, GetCurrentThreadId());
  // A failed hook leaves the handle 0: the next document event tries again.
  if (g_mouseHook == nullptr)
    WL_LOG(Warning, "the mouse hook could not be installed (error %u)", static_cast<unsigned>(GetLastError()));
}

void RemoveMouseHook() {
  if (g_mouseHook == nullptr) return;
  UnhookWindowsHookEx(g_mouseHook);
  g_mouseHook = nullptr;
}

bool HasMouseHook() { return g_mouseHook != nullptr; }

LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  try {
    if (const std::optional<LRESULT> answer = HookAnswer(code, wParam, lParam)) return *answer;
  } catch (const _com_error& error) {
    WL_LOG(Error, "mouse hook: host error 0x%08X", static_cast<unsigned>(error.Error()));
  } catch (const std::exception& error) {
    WL_LOG(Error, "mouse hook failed: %s", error.what());
  } catch (...) {
    WL_LOG(Error, "mouse hook failed");
  }
  return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}
