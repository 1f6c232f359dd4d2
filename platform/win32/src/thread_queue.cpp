// The registry of per-thread message queues.
#include "thread_queue.h"

#include <algorithm>
#include <map>

#include "cross_thread_send.h"
#include "window_manager.h"
#include "win32/kernel.h"

namespace winsim::detail {

namespace {

struct QueueRegistry {
  std::mutex mutex;
  // Entries are added on demand and not removed, so a queue outlives its thread.
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
  static QueueRegistry* const registry = new QueueRegistry;
  return *registry;
}

}  // namespace

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // Creates an empty entry if there is none, filled in under the same lock, so two threads asking
  // for one id get the same queue.
  auto& queue = registry.queues[threadId];
  if (queue == nullptr) {
    queue = std::make_shared<ThreadQueue>();
    queue->threadId = threadId;
  }
  return queue;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  // Cached per thread, so only the first call takes the registry lock.
  thread_local std::shared_ptr<ThreadQueue> mine = QueueOf(GetCurrentThreadId());
  return mine;
}

void WakeAllQueues() {
  std::vector<std::shared_ptr<ThreadQueue>> all;
  {
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const auto& [id, queue] : registry.queues) all.push_back(queue);
  }
  // The registry lock is already released, so it is never held together with a queue's lock. The
  // counter changes under the queue's mutex, which lets a waiter notice a wake-up that came just
  // before it began waiting.
  for (const auto& queue : all) {
    std::lock_guard lock(queue->mutex);
    ++queue->wakeups;
    queue->changed.notify_all();
  }
}

// Must run on the thread that owns the queue. Each message is removed before its procedure runs,
// and the lock is not held meanwhile, so the procedure may use the queue or deliver further
// messages itself; sendDepth then counts the nesting.
void DeliverSentMessages(ThreadQueue& queue) {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard lock(queue.mutex);
      if (queue.sent.empty()) return;
      sent = queue.sent.front();
      queue.sent.pop_front();
    }
    ++queue.sendDepth;
    const LRESULT result = CallProcedure(sent->window, sent->message, sent->wParam, sent->lParam);
    --queue.sendDepth;
    CompleteSentMessage(*sent, result);
  }
}

void ForgetWindowsInQueues(const std::vector<HWND>& destroyed) {
  std::vector<std::shared_ptr<ThreadQueue>> all;
  {
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const auto& [id, queue] : registry.queues) all.push_back(queue);
  }
  const auto gone = [&](HWND window) {
    // Null is never treated as destroyed, so messages posted to the thread itself are kept.
    return window != nullptr && std::find(destroyed.begin(), destroyed.end(), window) != destroyed.end();
  };
  for (const auto& queue : all) {
    std::lock_guard lock(queue->mutex);
    std::erase_if(queue->posted, [&](const MSG& message) { return gone(message.hwnd); });
    if (gone(queue->focus)) queue->focus = nullptr;
    if (gone(queue->active)) queue->active = nullptr;
  }
}

}  // namespace winsim::detail
