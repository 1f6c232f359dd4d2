/*
 * Hands a message to another thread's queue and gets the answer back through a SentMessage both
 * sides share. The sender queues it under the target's lock, then waits under its own;
 * CompleteSentMessage stores the answer under the sender's lock and wakes it.
 */
#include "cross_thread_send.h"

#include <algorithm>

namespace winsim::detail {

LRESULT SendAcrossThreads(DWORD owner, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          std::optional<std::chrono::milliseconds> timeout, bool& completed) {
  const auto target = QueueOf(owner);
  const auto own = CurrentQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->replyTo = own;
  {
    std::lock_guard lock(target->mutex);
    target->sent.push_back(sent);
    target->changed.notify_all();
  }
  // Fixed once, so serving other messages meanwhile does not extend the timeout.
  const auto deadline = timeout ? std::optional(std::chrono::steady_clock::now() + *timeout) : std::nullopt;
  for (;;) {
    DeliverSentMessages(*own);
    std::unique_lock lock(own->mutex);
    const auto answeredOrServe = [&] { return sent->done || !own->sent.empty(); };
    if (!deadline) {
      own->changed.wait(lock, answeredOrServe);
    } else if (!own->changed.wait_until(lock, *deadline, answeredOrServe)) {
      // The own lock is released before the target's is taken; otherwise two threads timing out on
      // each other could each hold the lock the other needs.
      lock.unlock();
      std::lock_guard targetLock(target->mutex);
      // Still queued: withdrawn. Already taken: it runs, and its answer is dropped.
      std::erase(target->sent, sent);
      completed = false;
      return 0;
    }
    if (sent->done) {
      completed = true;
      return sent->result;
    }
  }
}

void CompleteSentMessage(SentMessage& sent, LRESULT result) {
  const auto replyTo = sent.replyTo.lock();
  if (replyTo == nullptr) return;  // the sender's thread is gone
  std::lock_guard lock(replyTo->mutex);
  sent.result = result;
  sent.done = true;
  replyTo->changed.notify_all();
}

}  // namespace winsim::detail
