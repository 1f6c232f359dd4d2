// What the add-in does on the host's document events, the open tasks that
// reload a document's seals shortly after it opens, and the add-in's own
// save question on closing. The add-in object's handler slots forward here
// (CAddinEventHandlerSlots does exactly that). None of them lets an
// exception or a host error out: each is called from the host's Invoke.
#pragma once

#include <optional>

#include "host/events/AddinEventSlots.h"

// Word-like hosts.
void HandleNewDocument(IDispatch* document);
void HandleDocumentOpen(IDispatch* document);
void HandleDocumentBeforeSave(IDispatch* document, VARIANT_BOOL* saveAsUI, VARIANT_BOOL* cancel);
// Asks the add-in's own save question for the closing document (not the
// active one); a save that fails keeps the document open.
void HandleDocumentBeforeClose(IDispatch* document, VARIANT_BOOL* cancel);
void HandleDocumentBeforePrint(IDispatch* document, VARIANT_BOOL* cancel);
// Spreadsheet hosts.
void HandleNewWorkbook(IDispatch* workbook);
void HandleWorkbookOpen(IDispatch* workbook);
void HandleWorkbookBeforeSave(IDispatch* workbook, VARIANT_BOOL saveAsUI, VARIANT_BOOL* cancel);
void HandleWorkbookBeforeClose(IDispatch* workbook, VARIANT_BOOL* cancel);
void HandleWorkbookBeforePrint(IDispatch* workbook, VARIANT_BOOL* cancel);

// The timing-event tasks the open handlers schedule half a second later:
// reload the seals, lift the hook's suspension, and give the opened
// document the saved flag it had before the add-in touched it (left as it
// is when that flag could not be read).
void DocumentOpenTask(IDispatch* document, std::optional<bool> savedBefore);
void WorkbookOpenTask(IDispatch* workbook, std::optional<bool> savedBefore);

// Start-up's task one second in: the open handler for the active document
// when its seals are not loaded yet, else only the hook's suspension lifted.
void StartupOpenTask(IAddinEventSlots& slots);
void RefreshOnDocumentOpen(IAddinEventSlots& slots);

// The ten slots forwarded to the handlers above.
class CAddinEventHandlerSlots : public IAddinEventSlots {
 public:
  void OnNewDocument(IDispatch* document) override { HandleNewDocument(document); }
  void OnDocumentOpen(IDispatch* document) override { HandleDocumentOpen(document); }
  void OnDocumentBeforeSave(IDispatch* document, VARIANT_BOOL* saveAsUI, VARIANT_BOOL* cancel) override {
    HandleDocumentBeforeSave(document, saveAsUI, cancel);
  }
  void OnDocumentBeforeClose(IDispatch* document, VARIANT_BOOL* cancel) override {
    HandleDocumentBeforeClose(document, cancel);
  }
  void OnDocumentBeforePrint(IDispatch* document, VARIANT_BOOL* cancel) override {
    HandleDocumentBeforePrint(document, cancel);
  }
  void OnNewWorkbook(IDispatch* workbook) override { HandleNewWorkbook(workbook); }
  void OnWorkbookOpen(IDispatch* workbook) override { HandleWorkbookOpen(workbook); }
  void OnWorkbookBeforeSave(IDispatch* workbook, VARIANT_BOOL saveAsUI, VARIANT_BOOL* cancel) override {
    HandleWorkbookBeforeSave(workbook, saveAsUI, cancel);
  }
  void OnWorkbookBeforeClose(IDispatch* workbook, VARIANT_BOOL* cancel) override {
    HandleWorkbookBeforeClose(workbook, cancel);
  }
  void OnWorkbookBeforePrint(IDispatch* workbook, VARIANT_BOOL* cancel) override {
    HandleWorkbookBeforePrint(workbook, cancel);
  }
};
