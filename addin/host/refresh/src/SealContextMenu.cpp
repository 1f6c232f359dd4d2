// The seal context menu.
#include "seal/controller/SealOperationController.h"

// Leaves the window's procedure and the controller's menu state as they were, so
// IsContextMenuArmed answers the same afterwards.
void CSealOperationController::ArmSealContextMenu(HWND, const SES_ESealInfo&) {}
LRESULT CSealOperationController::ContextMenuWndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
void CSealOperationController::DisarmSealContextMenu() {}
void CSealOperationController::ShowSealContextMenu(HWND, SES_ESealInfo*) {}
