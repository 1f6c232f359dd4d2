// The add-in object's host event handlers, its start-up tasks and its timer
// procedure: each forwards to the host-event and frame-timer code, which
// keeps every exception and host error inside.
#include "host/addin/SealAddin.h"
#include "host/events/HostEventHandlers.h"
#include "host/timer/FrameTimer.h"

void CSealAddin::OnNewDocument(IDispatch* document) { HandleNewDocument(document); }
void CSealAddin::OnDocumentOpen(IDispatch* document) { HandleDocumentOpen(document); }
void CSealAddin::OnDocumentBeforeSave(IDispatch* document, VARIANT_BOOL* saveAsUI, VARIANT_BOOL* cancel) {
  HandleDocumentBeforeSave(document, saveAsUI, cancel);
}
void CSealAddin::OnDocumentBeforeClose(IDispatch* document, VARIANT_BOOL* cancel) {
  HandleDocumentBeforeClose(document, cancel);
}
void CSealAddin::OnDocumentBeforePrint(IDispatch* document, VARIANT_BOOL* cancel) {
  HandleDocumentBeforePrint(document, cancel);
}
void CSealAddin::OnNewWorkbook(IDispatch* workbook) { HandleNewWorkbook(workbook); }
void CSealAddin::OnWorkbookOpen(IDispatch* workbook) { HandleWorkbookOpen(workbook); }
void CSealAddin::OnWorkbookBeforeSave(IDispatch* workbook, VARIANT_BOOL saveAsUI, VARIANT_BOOL* cancel) {
  HandleWorkbookBeforeSave(workbook, saveAsUI, cancel);
}
void CSealAddin::OnWorkbookBeforeClose(IDispatch* workbook, VARIANT_BOOL* cancel) {
  HandleWorkbookBeforeClose(workbook, cancel);
}
void CSealAddin::OnWorkbookBeforePrint(IDispatch* workbook, VARIANT_BOOL* cancel) {
  HandleWorkbookBeforePrint(workbook, cancel);
}

// The open handler runs through this object's own slots, so that a document
// open at start-up is handled as one the host opens later.
void CSealAddin::StartupOpenTask() { ::StartupOpenTask(*this); }
void CSealAddin::RefreshOnDocumentOpen() { ::RefreshOnDocumentOpen(*this); }

void CSealAddin::TimerProc(HWND window, UINT message, UINT_PTR id, DWORD tickCount) {
  FrameTimerProc(window, message, id, tickCount);
}
