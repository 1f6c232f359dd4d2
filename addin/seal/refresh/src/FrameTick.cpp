// The controller's frame step: the periodic refresh of the host's window
// handles, the armed seal context menu once due, and the scheduled reload of
// the document's seals; and the reload itself.
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/Log.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "seal/refresh/HostCallGuard.h"
#include "seal/controller/SealOperationController.h"
#include "seal/store/SealInfoStore.h"

namespace {

constexpr float kFastRefreshPeriod = 2.0f / 60.0f;
constexpr float kSlowRefreshPeriod = 5.0f / 60.0f;
constexpr std::int32_t kPrintLayoutView = 3;

float ClockNow() { return static_cast<float>(GetAppEnvironment().GetClockSeconds()); }

}  // namespace

void CSealOperationController::SetRefreshTimer(bool enabled, bool fast) {
  refreshEnabled = enabled;
  refreshPeriod = fast ? kFastRefreshPeriod : kSlowRefreshPeriod;
}

void CSealOperationController::OnTimerTick() {
  const float now = ClockNow();
  COfficeDocAdapter& adapter = GetThreadDocContext();

  RunGuardedStep("frame step: window handles", [&] {
    if (!refreshEnabled || !(now > lastRefresh + refreshPeriod)) return;
    lastRefresh = now;
    const HWND foreground = adapter.GetForegroundDocumentWindow();
    if (adapter.FindDocumentWindow(foreground) != nullptr) adapter.UpdateOfficeHWNDs(foreground);
  });

  RunGuardedStep("frame step: context menu", [&] {
    if (!(now > menuDue) || menuSealName.empty()) return;
    SES_ESealInfo* record = GetThreadSealInfoStore().FindSealInfo(menuSealName);
    menuSealName.clear();
    // The window gets its own procedure back whatever the menu did: a
    // window left on ContextMenuWndProc without a saved procedure would
    // have nowhere to send its next message.
    struct Disarm {
      CSealOperationController& controller;
      ~Disarm() { controller.DisarmSealContextMenu(); }
    } disarm{*this};
    // The seal went (removed, or its document reloaded) since the right
    // click: there is nothing to offer a menu for.
    if (record == nullptr) {
      WL_LOG(Info, "the seal of the armed menu is gone; no menu");
      return;
    }
    ShowSealContextMenu(menuWindow, record);
  });

  RunGuardedStep("frame step: seal reload", [&] {
    if (!(refreshDue > 0.0f) || !(refreshDue < now)) return;
    const bool ready = adapter.IsSpreadsheetHost() ||
                       (adapter.IsWordLike() && adapter.GetWordViewType() == kPrintLayoutView);
    // Outside print layout the seal pictures are not laid out; the reload
    // waits for a later frame.
    if (!ready) return;
    refreshDue = -1.0f;
    RefreshSeals();
  });
}

bool CSealOperationController::ScheduleRefresh(float delaySeconds) {
  if (delaySeconds <= 0.0f) return RefreshSeals();
  refreshDue = ClockNow() + delaySeconds;
  return true;
}

bool CSealOperationController::RefreshSeals() {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (!adapter.IsWordLike() && !adapter.IsSpreadsheetHost()) return false;
  if (adapter.GetOpenDocumentCount() < 1) return false;
  ProtectionState unlocked;
  bool loaded = false;
  try {
    adapter.UnprotectDocument(-1, unlocked, false);
    loaded = adapter.IsWordLike() ? LoadSealsFromDocument() : LoadSealsFromWorkbook();
  } catch (const _com_error& error) {
    WL_LOG(Error, "reading the seals failed: host error 0x%08X", static_cast<unsigned>(error.Error()));
  }
  // What was unlocked is locked again also when the reading failed.
  try {
    adapter.ReprotectDocument(-1, unlocked);
  } catch (const _com_error& error) {
    WL_LOG(Error, "protecting again after reading the seals failed: host error 0x%08X",
           static_cast<unsigned>(error.Error()));
  }
  return loaded;
}
