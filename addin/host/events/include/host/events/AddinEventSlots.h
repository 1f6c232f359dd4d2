// The add-in object's ten host event handlers as the event sinks reach
// them: the add-in object implements this interface (its own handler slots,
// in the order of its table) and the sinks call it with the event's
// arguments. Documents and workbooks arrive as the host gave them; the
// cancel places are VARIANT_BOOL out places: VARIANT_TRUE (-1) cancels the
// host's action, VARIANT_FALSE (0) lets it go on.
#pragma once

#include "oaidl.h"

class IAddinEventSlots {
 public:
  virtual ~IAddinEventSlots() = default;

  // Word and WPS Writer.
  virtual void OnNewDocument(IDispatch* document) = 0;
  virtual void OnDocumentOpen(IDispatch* document) = 0;
  virtual void OnDocumentBeforeSave(IDispatch* document, VARIANT_BOOL* saveAsUI, VARIANT_BOOL* cancel) = 0;
  virtual void OnDocumentBeforeClose(IDispatch* document, VARIANT_BOOL* cancel) = 0;
  virtual void OnDocumentBeforePrint(IDispatch* document, VARIANT_BOOL* cancel) = 0;
  // Excel and ET.
  virtual void OnNewWorkbook(IDispatch* workbook) = 0;
  virtual void OnWorkbookOpen(IDispatch* workbook) = 0;
  virtual void OnWorkbookBeforeSave(IDispatch* workbook, VARIANT_BOOL saveAsUI, VARIANT_BOOL* cancel) = 0;
  virtual void OnWorkbookBeforeClose(IDispatch* workbook, VARIANT_BOOL* cancel) = 0;
  virtual void OnWorkbookBeforePrint(IDispatch* workbook, VARIANT_BOOL* cancel) = 0;
};
