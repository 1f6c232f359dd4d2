#include "host/events/HostEventHandlers.h"
void DocumentOpenTask() {}
void WorkbookOpenTask() {}
void StartupOpenTask(IAddinEventSlots&) {}
void RefreshOnDocumentOpen(IAddinEventSlots&) {}
