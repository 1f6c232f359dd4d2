// Sending, posting and taking messages.
#include <chrono>
#include <map>

#include "cross_thread_send.h"
#include "log.h"
#include "text.h"
#include "thread_queue.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"

using winsim::detail::CurrentQueue;
using winsim::detail::Log;
using winsim::detail::QueueOf;
using winsim::detail::SendAcrossThreads;
using winsim::detail::ThreadQueue;
using winsim::detail::OwnerThreadOrNotAWindow;

namespace {

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

bool Post(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto queue = QueueOf(threadId);
  MSG posted{window, message, wParam, lParam, GetTickCount(), winsim::detail::CursorPosition()};
  std::lock_guard lock(queue->mutex);
  queue->posted.push_back(posted);
  queue->changed.notify_all();
  return true;
}

// Runs the mouse hooks and the cursor's WM_SETCURSOR for a mouse message
// taken off the queue; false when a hook swallowed it.
bool PassMouseMessage(const MSG& message) {
  const HWND window = message.hwnd;
  LRESULT hit = HTCLIENT;
  if (window != nullptr && winsim::detail::CaptureWindow() == nullptr)
    hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(message.pt.x, message.pt.y));
  const MOUSEHOOKSTRUCT info{message.pt, window, static_cast<UINT>(hit), 0};
  if (winsim::detail::RunMouseHooks(HC_ACTION, message.message, info)) return false;
  if (window != nullptr && winsim::detail::CaptureWindow() == nullptr)
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message.message)));
  return true;
}

// One attempt at taking a message; no waiting.
bool TryTake(ThreadQueue& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove) {
  for (;;) {
    winsim::detail::DeliverSentMessages(queue);
    std::unique_lock lock(queue.mutex);
    auto found = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& message) {
      return winsim::detail::MatchesFilter(message, filter, first, last);
    });
    if (found != queue.posted.end()) {
      out = *found;
      if (remove) queue.posted.erase(found);
      lock.unlock();
      if (remove && IsMouseMessage(out.message) && !PassMouseMessage(out)) continue;
      queue.last = out;
      return true;
    }
    if (queue.quitPosted && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
      out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount(), {}};
      if (remove) queue.quitPosted = false;
      return true;
    }
    lock.unlock();
    if (const auto paint = winsim::detail::NextPaintMessage(queue, filter, first, last)) {
      out = *paint;
      return true;
    }
    if (const auto timer = winsim::detail::NextTimerMessage(queue, filter, first, last, remove)) {
      out = *timer;
      queue.last = out;
      return true;
    }
    return false;
  }
}

}  // namespace

extern "C" LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD owner = OwnerThreadOrNotAWindow(window, "SendMessageW");
  if (owner == 0) return 0;
  if (owner == GetCurrentThreadId()) return winsim::detail::CallProcedure(window, message, wParam, lParam);
  bool completed = false;
  return SendAcrossThreads(owner, window, message, wParam, lParam, std::nullopt, completed);
}

extern "C" LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                                       PDWORD_PTR result) {
  const DWORD owner = OwnerThreadOrNotAWindow(window, "SendMessageTimeoutW");
  if (owner == 0) return 0;
  LRESULT answer = 0;
  bool completed = true;
  if (owner == GetCurrentThreadId()) {
    answer = winsim::detail::CallProcedure(window, message, wParam, lParam);
  } else {
    answer = SendAcrossThreads(owner, window, message, wParam, lParam, std::chrono::milliseconds(timeout), completed);
  }
  if (!completed) {
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (result != nullptr) *result = static_cast<DWORD_PTR>(answer);
  return 1;
}

extern "C" BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  const DWORD owner = OwnerThreadOrNotAWindow(window, "PostMessageW");
  if (owner == 0) return FALSE;
  return Post(owner, window, message, wParam, lParam) ? TRUE : FALSE;
}

extern "C" BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (threadId == 0) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return Post(threadId, nullptr, message, wParam, lParam) ? TRUE : FALSE;
}

extern "C" void PostQuitMessage(int exitCode) {
  const auto queue = CurrentQueue();
  std::lock_guard lock(queue->mutex);
  queue->quitPosted = true;
  queue->quitCode = exitCode;
  queue->changed.notify_all();
}

extern "C" BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto queue = CurrentQueue();
  if (TryTake(*queue, *message, window, first, last, (remove & PM_REMOVE) != 0)) return TRUE;
  winsim::detail::ArmIdleTimers(*queue);
  return FALSE;
}

extern "C" BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const auto queue = CurrentQueue();
  for (;;) {
    std::uint64_t seen = 0;
    {
      std::lock_guard lock(queue->mutex);
      seen = queue->wakeups;
    }
    if (TryTake(*queue, *message, window, first, last, true)) return message->message == WM_QUIT ? FALSE : TRUE;
    winsim::detail::ArmIdleTimers(*queue);
    // Sleeps until something is posted or sent, a window needs painting,
    // the tick count moved, or a timer may be due.
    const DWORD wait = winsim::detail::TimeToNextTimer(*queue);
    std::unique_lock lock(queue->mutex);
    queue->changed.wait_for(lock, std::chrono::milliseconds(wait), [&] {
      return !queue->posted.empty() || !queue->sent.empty() || queue->quitPosted || queue->wakeups != seen;
    });
  }
}

extern "C" BOOL WaitMessage() {
  const auto queue = CurrentQueue();
  winsim::detail::DeliverSentMessages(*queue);
  const DWORD wait = winsim::detail::TimeToNextTimer(*queue);
  std::unique_lock lock(queue->mutex);
  queue->changed.wait_for(lock, std::chrono::milliseconds(wait),
                          [&] { return !queue->posted.empty() || !queue->sent.empty() || queue->quitPosted; });
  return TRUE;
}

namespace {

WCHAR CharacterOf(int key, bool shift) {
  if (key >= 'A' && key <= 'Z') return static_cast<WCHAR>(shift ? key : key - 'A' + 'a');
  if (key >= '0' && key <= '9' && !shift) return static_cast<WCHAR>(key);
  switch (key) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

}  // namespace

extern "C" BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr || message->message != WM_KEYDOWN) return FALSE;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const WCHAR character = CharacterOf(static_cast<int>(message->wParam), shift);
  if (character == 0) return FALSE;
  const auto queue = CurrentQueue();
  std::lock_guard lock(queue->mutex);
  queue->posted.push_front(
      MSG{message->hwnd, WM_CHAR, character, message->lParam, message->time, message->pt});
  return TRUE;
}

extern "C" LRESULT DispatchMessageW(const MSG* message) {
  if (message == nullptr) return 0;
  if (message->message == WM_TIMER && message->lParam != 0) {
    const auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
    // Only a timer of this thread may name a procedure to call.
    if (!winsim::detail::IsTimerCallbackOf(GetCurrentThreadId(), message->hwnd, message->wParam, callback)) {
      Log().warn("DispatchMessageW: WM_TIMER names a procedure no timer of this thread has");
      return 0;
    }
    callback(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
    return 0;
  }
  if (message->hwnd == nullptr) return 0;
  if (winsim::detail::OwnerThreadOf(message->hwnd) != GetCurrentThreadId()) {
    Log().warn("DispatchMessageW: the window belongs to another thread");
    return 0;
  }
  return winsim::detail::CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

extern "C" DWORD GetMessageTime() { return CurrentQueue()->last.time; }

extern "C" DWORD GetMessagePos() {
  const POINT point = CurrentQueue()->last.pt;
  return static_cast<DWORD>(MAKELONG(point.x, point.y));
}

extern "C" BOOL InSendMessage() { return CurrentQueue()->sendDepth > 0 ? TRUE : FALSE; }

namespace winsim::detail {

UINT RegisteredMessage(std::u16string_view name) {
  static std::mutex mutex;
  static auto* const numbers = new std::map<std::u16string, UINT>;
  std::lock_guard lock(mutex);
  const std::u16string key = FoldCase(name);
  const auto found = numbers->find(key);
  if (found != numbers->end()) return found->second;
  const UINT number = 0xC000u + static_cast<UINT>(numbers->size());
  if (number > 0xFFFFu) return 0;
  numbers->emplace(key, number);
  return number;
}

}  // namespace winsim::detail

extern "C" UINT RegisterWindowMessageW(LPCWSTR name) {
  if (name == nullptr || *name == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return winsim::detail::RegisteredMessage(name);
}
