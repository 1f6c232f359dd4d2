#include "host/events/HostEventHandlers.h"
void HandleNewDocument(IDispatch*) {}
void HandleDocumentOpen(IDispatch*) {}
void HandleDocumentBeforeSave(IDispatch*, VARIANT_BOOL*, VARIANT_BOOL*) {}
void HandleDocumentBeforePrint(IDispatch*, VARIANT_BOOL*) {}
void HandleNewWorkbook(IDispatch*) {}
void HandleWorkbookOpen(IDispatch*) {}
void HandleWorkbookBeforeSave(IDispatch*, VARIANT_BOOL, VARIANT_BOOL*) {}
void HandleWorkbookBeforePrint(IDispatch*, VARIANT_BOOL*) {}
