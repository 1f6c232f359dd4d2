// The tasks that read an opened document's seals once the host has laid it
// out, and start-up's task for the document open when the add-in started.
#include <optional>

#include "EventDocument.h"
#include "foundation/prompts/PromptMessenger.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/events/HostEventHandlers.h"
#include "seal/refresh/HostCallGuard.h"
#include "seal/controller/SealOperationController.h"
#include "seal/store/SealInfoStore.h"

namespace {

using winsim::com::Ptr;

// The reload unlocks and locks the document, which the host counts as a
// change: the document gets the flag it had before the add-in touched it.
void RestoreOpenedState(IDispatch* document, std::optional<bool> savedBefore) {
  GetThreadSealController().SetHookSuspended(false);
  if (!savedBefore) return;
  RunGuardedStep("open task: saved flag", [&] { GetThreadDocContext().SetDocumentSaved(document, *savedBefore); });
}

bool ActiveWindowHasFrozenPanes(COfficeDocAdapter& adapter) {
  const Ptr<Excel::_Application> application = adapter.GetExcelApplication();
  return application && application->GetActiveWindow()->GetFreezePanes();
}

}  // namespace

void DocumentOpenTask(IDispatch* document, std::optional<bool> savedBefore) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  RunGuardedStep("open task: pages", [&] {
    adapter.RefreshPageCount();
    adapter.RefreshScrollBarSize();
  });
  RunGuardedStep("open task: seals", [] { GetThreadSealController().ScheduleRefresh(0.0f); });
  RestoreOpenedState(document, savedBefore);
}

void WorkbookOpenTask(IDispatch* workbook, std::optional<bool> savedBefore) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  RunGuardedStep("open task: seals", [] { GetThreadSealController().ScheduleRefresh(0.0f); });
  RunGuardedStep("open task: frozen panes", [&] {
    if (GetThreadSealInfoStore().CountSeals("") != 0 && ActiveWindowHasFrozenPanes(adapter))
      ShowPromptText(u"表格有冻结行或列，可能影响印章操作");
  });
  RestoreOpenedState(workbook, savedBefore);
}

void StartupOpenTask(IAddinEventSlots& slots) {
  bool open = false;
  RunGuardedStep("start-up task", [&] { open = GetThreadDocContext().GetOpenDocumentCount() > 0; });
  if (open) {
    RefreshOnDocumentOpen(slots);
    return;
  }
  GetThreadSealController().SetHookSuspended(false);
}

void RefreshOnDocumentOpen(IAddinEventSlots& slots) {
  CSealOperationController& controller = GetThreadSealController();
  COfficeDocAdapter& adapter = GetThreadDocContext();
  Ptr<IDispatch> active;
  RunGuardedStep("start-up refresh", [&] {
    if (adapter.GetActiveDocumentPtr() == nullptr) return;
    // Seals read before (a second start-up refresh) are not read again.
    if (GetThreadSealInfoStore().HasDocumentEntry()) return;
    if (adapter.IsWordLike()) active = adapter.GetWordApplication()->GetActiveDocument().Get();
    else active = adapter.GetExcelApplication()->GetActiveWorkbook().Get();
  });
  if (!active) {
    controller.SetHookSuspended(false);
    return;
  }
  if (adapter.IsWordLike()) slots.OnDocumentOpen(active.Get());
  else slots.OnWorkbookOpen(active.Get());
}
