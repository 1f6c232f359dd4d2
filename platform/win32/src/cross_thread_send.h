// SendMessage to a window of another thread. The sender waits on its own
// queue, not the target's: while it waits it serves the messages other
// threads send to it, as Windows does, so two threads sending to each other
// (or a target that sends back to its caller) never deadlock.
#pragma once

#include <chrono>
#include <optional>

#include "thread_queue.h"

namespace winsim::detail {

// Without a timeout the call waits until the target answers; with one,
// completed is false when the target did not answer in time.
LRESULT SendAcrossThreads(DWORD owner, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          std::optional<std::chrono::milliseconds> timeout, bool& completed);

// The target's side: stores the answer and wakes the sender.
void CompleteSentMessage(SentMessage& sent, LRESULT result);

}  // namespace winsim::detail
