// The handlers of new and opened documents and workbooks, saving and
// printing. An opened document's seals are read half a second later, once
// the host has laid it out; meanwhile the mouse hook stands aside.
#include <optional>

#include "EventDocument.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/PerformanceProfiler.h"
#include "foundation/timing/TimingProcessManager.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/events/HostEventHandlers.h"
#include "seal/refresh/HostCallGuard.h"
#include "host/events/MouseHook.h"
#include "seal/controller/SealOperationController.h"

namespace {

using winsim::com::Ptr;

constexpr std::int32_t kOpenTaskDelayFrames = 30;
constexpr std::int32_t kPrintLayoutView = 3;

// The open task runs later with the document and the saved flag it had
// before the add-in changed its view.
template <class Task>
void ScheduleOpenTask(Task task, IDispatch* document, std::optional<bool> savedBefore) {
  const auto delay = static_cast<float>(GetAppEnvironment().FramesToSeconds(kOpenTaskDelayFrames));
  GetThreadTimingManager().AddTimingEvent(
      [task, kept = Ptr<IDispatch>(document), savedBefore] { task(kept.Get(), savedBefore); }, delay);
}

}  // namespace

void HandleNewDocument(IDispatch*) {
  RunGuardedStep("new document: zoom", [] { GetThreadDocContext().SetZoomPercent(100); });
  InstallMouseHookOnce();
}

void HandleNewWorkbook(IDispatch*) { InstallMouseHookOnce(); }

void HandleDocumentOpen(IDispatch* document) {
  // Read before the add-in changes the view, so that the task can give it
  // back: a document opened with unsaved changes must still ask on close.
  const std::optional<bool> savedBefore = host_events::ReadSavedFlag(document);
  InstallMouseHookOnce();
  CSealOperationController& controller = GetThreadSealController();
  controller.SetHookSuspended(true);
  RunGuardedStep("document open: profiler", [] { GetPerformanceProfiler().Stop("OpenDoc"); });
  COfficeDocAdapter& adapter = GetThreadDocContext();
  RunGuardedStep("document open: view", [&] { adapter.SetWordViewType(kPrintLayoutView); });
  RunGuardedStep("document open: zoom", [&] {
    adapter.SetPaneZoom(1, 100);
    adapter.SetZoomPercent(100);
  });
  controller.SetRefreshTimer(true, true);
  RunGuardedStep("document open: task", [&] { ScheduleOpenTask(&DocumentOpenTask, document, savedBefore); });
}

void HandleWorkbookOpen(IDispatch* workbook) {
  const std::optional<bool> savedBefore = host_events::ReadSavedFlag(workbook);
  InstallMouseHookOnce();
  CSealOperationController& controller = GetThreadSealController();
  controller.SetHookSuspended(true);
  RunGuardedStep("workbook open: zoom", [] { GetThreadDocContext().SetZoomPercent(100); });
  controller.SetRefreshTimer(true, true);
  RunGuardedStep("workbook open: task", [&] { ScheduleOpenTask(&WorkbookOpenTask, workbook, savedBefore); });
}

// Saving and printing go on as the host does them.
void HandleDocumentBeforeSave(IDispatch*, VARIANT_BOOL*, VARIANT_BOOL*) {}
void HandleDocumentBeforePrint(IDispatch*, VARIANT_BOOL*) {}
void HandleWorkbookBeforeSave(IDispatch*, VARIANT_BOOL, VARIANT_BOOL*) {}
void HandleWorkbookBeforePrint(IDispatch*, VARIANT_BOOL*) {}
