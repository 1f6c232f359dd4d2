// Letting the thread's windows breathe inside a long operation on the UI
// thread: one queued message at a time, so that a progress window repaints
// between steps without the operation giving up its thread.
#pragma once

// Dispatches at most one queued message of the calling thread.
void PumpOneMessage();
