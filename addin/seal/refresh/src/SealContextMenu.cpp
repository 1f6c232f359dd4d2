// The context menu of a placed seal. The mouse hook arms it on a right
// button press over a seal: the host window is subclassed so that the menu
// loop's end gives it its procedure back, and the frame tick opens the menu
// a few frames later, outside the hook.
#include <exception>

#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/Log.h"
#include "foundation/prompts/PromptMessenger.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "seal/controller/SealOperationController.h"
#include "seal/record/SealInfo.h"
#include "ui/resources/ResourceManager.h"
#include "win32/cursor.h"
#include "win32/menu.h"
#include "win32/resources.h"
#include "win32/window.h"

namespace {

// Menu resource 203: one popup, "签章验证" (verify this seal) and "撤消签章"
// (remove this seal).
constexpr WORD kSealMenuId = 203;
constexpr UINT kVerifySealCommand = 32796;
constexpr UINT kUndoSealCommand = 32776;
// The menu opens this long after the right button press.
constexpr float kMenuDelay = 3.0f / 60.0f;
// Prompt 16: no operation while a picture is selected.
constexpr std::uint32_t kPictureSelectedPrompt = 16;

}  // namespace

void CSealOperationController::ArmSealContextMenu(HWND window, const SES_ESealInfo& record) {
  if (window == nullptr) {
    WL_LOG(Warning, "no window to arm the seal menu on for [%s]", record.DataId.c_str());
    return;
  }
  // One menu at a time: a window still armed gets its procedure back first.
  DisarmSealContextMenu();
  menuOldWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (menuOldWindowProc == nullptr) {
    WL_LOG(Warning, "the seal menu's window has no procedure; not armed");
    return;
  }
  menuWindow = window;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSealOperationController::ContextMenuWndProc));
  menuDue = static_cast<float>(GetAppEnvironment().GetClockSeconds()) + kMenuDelay;
  menuSealName = record.DataId;
}

LRESULT CSealOperationController::ContextMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CSealOperationController& controller = GetThreadSealController();
  try {
    if (message == WM_ENTERMENULOOP) return 1;
    if (message == WM_EXITMENULOOP) {
      controller.DisarmSealContextMenu();
      return 1;
    }
    if (controller.menuOldWindowProc != nullptr && controller.menuWindow != nullptr)
      return CallWindowProcW(controller.menuOldWindowProc, controller.menuWindow, message, wParam, lParam);
  } catch (const std::exception& error) {
    WL_LOG(Error, "seal menu window: message 0x%04X failed: %s", message, error.what());
    return 0;
  } catch (...) {
    WL_LOG(Error, "seal menu window: message 0x%04X failed", message);
    return 0;
  }
  // Reached only when something subclassed the window above this procedure
  // and it outlived the menu.
  return DefWindowProcW(window, message, wParam, lParam);
}

void CSealOperationController::DisarmSealContextMenu() {
  if (menuWindow != nullptr && menuOldWindowProc != nullptr) {
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(menuWindow, GWLP_WNDPROC));
    if (current == &CSealOperationController::ContextMenuWndProc)
      SetWindowLongPtrW(menuWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(menuOldWindowProc));
    else
      WL_LOG(Warning, "the seal menu's window was subclassed again meanwhile; its procedure is left as it is");
  }
  menuWindow = nullptr;
  menuOldWindowProc = nullptr;
}

void CSealOperationController::ShowSealContextMenu(HWND window, SES_ESealInfo* record) {
  HMENU menu = LoadMenuW(GetResourceModule(), MAKEINTRESOURCEW(kSealMenuId));
  if (menu == nullptr) {
    WL_LOG(Error, "the seal menu %u did not load (error %u)", kSealMenuId, static_cast<unsigned>(GetLastError()));
    return;
  }
  UINT command = 0;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    POINT cursor{};
    GetCursorPos(&cursor);
    command = static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD, cursor.x, cursor.y, 0, window, nullptr));
  }
  // Destroying the menu destroys its popup with it.
  DestroyMenu(menu);
  if (command != kVerifySealCommand && command != kUndoSealCommand) return;
  // The seal may have gone from the store since the right click.
  if (record == nullptr) {
    WL_LOG(Warning, "menu command %u: the seal is no longer in the document", command);
    return;
  }
  if (GetThreadDocContext().IsPictureSelected()) {
    ShowErrorPrompt(kPictureSelectedPrompt);
    return;
  }
  if (command == kVerifySealCommand) {
    VerifySealAtCursor(record);
  } else {
    UndoSeal(record);
  }
}
