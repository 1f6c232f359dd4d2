/*
 * Takes one waiting message, if any, and dispatches it without blocking.
 */
#include "foundation/MessagePump.h"

#include <windows.h>

void PumpOneMessage() {
  MSG message{};
  if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
