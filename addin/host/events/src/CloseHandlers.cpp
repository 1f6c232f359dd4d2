#include "host/events/HostEventHandlers.h"
void HandleDocumentBeforeClose(IDispatch*, VARIANT_BOOL*) {}
void HandleWorkbookBeforeClose(IDispatch*, VARIANT_BOOL*) {}
