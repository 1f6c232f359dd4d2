// Each thread's message queue and the window state Windows keeps per thread
// (focus, active window), plus the timers that fire on that thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "win32/message.h"

namespace winsim::detail {

struct ThreadQueue;

struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // Guarded by the sender's queue mutex, on whose condition it waits.
  LRESULT result = 0;
  bool done = false;
  std::weak_ptr<ThreadQueue> replyTo;
};

struct TimerRecord {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC callback = nullptr;
  DWORD lastFired = 0;
  bool idleArmed = true;  // a period-0 timer fires once per pass of the loop
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<TimerRecord> timers;
  HWND focus = nullptr;
  HWND active = nullptr;
  MSG last{};
  int sendDepth = 0;  // > 0 while a message sent from another thread runs
  std::uint64_t wakeups = 0;  // counts wake-ups that post nothing (time moved, a window needs painting)
};

// The queue of a thread, made on first use.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);
std::shared_ptr<ThreadQueue> CurrentQueue();
// Wakes every thread waiting for messages (time moved, a window changed).
void WakeAllQueues();

// Delivers the messages other threads sent to the calling thread.
void DeliverSentMessages(ThreadQueue& queue);
// Drops what the queue holds for destroyed windows.
void ForgetWindowsInQueues(const std::vector<HWND>& destroyed);

}  // namespace winsim::detail
