// Threads on std::thread. The thread's kernel object is signalled when its
// start routine returns, and keeps its exit code for GetExitCodeThread.
#include <sys/types.h>
#include <unistd.h>

#include <future>
#include <system_error>
#include <thread>

#include "kernel_object.h"
#include "log.h"
#include "threads_internal.h"
#include "wait_hub.h"
#include "win32/kernel.h"

namespace {

using winsim::detail::Hub;
using winsim::detail::Log;
using winsim::detail::ObjectKind;

class ThreadObject final : public winsim::detail::Waitable {
 public:
  explicit ThreadObject(DWORD id) : id_(id) {}

  ObjectKind Kind() const override { return ObjectKind::Thread; }
  // The caller holds the hub's mutex, as the name says; taking it here would deadlock.
  bool IsSignalledLocked() const override { return finished_; }

  // Exit code and flag change under the hub's mutex, so a thread that sees the object signalled
  // also sees its final code. Waiters are woken after the lock is released and can take it at
  // once.
  void Finish(DWORD exitCode) {
    {
      std::lock_guard lock(Hub().mutex);
      exitCode_ = exitCode;
      finished_ = true;
    }
    Hub().changed.notify_all();
  }

  DWORD ExitCode() {
    std::lock_guard lock(Hub().mutex);
    return finished_ ? exitCode_ : STILL_ACTIVE;
  }

  DWORD Id() const { return id_; }

 private:
  const DWORD id_;
  bool finished_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
};

// Holds the calling thread's object; a thread not started by CreateThread
// gets one on first use, signalled when the thread ends.
struct CurrentThreadSlot {
  std::shared_ptr<ThreadObject> object;
  // Set only for threads not started by CreateThread. Those that were call Finish themselves, and
  // a second call from the destructor would overwrite their exit code with 0.
  bool finishesOnExit = false;
  ~CurrentThreadSlot() {
    if (object != nullptr && finishesOnExit) object->Finish(0);
  }
};

thread_local CurrentThreadSlot t_current;
thread_local DWORD t_threadId = 0;

}  // namespace

namespace winsim::detail {

// The slot keeps the object for the thread's lifetime, so repeated calls return the same one.
std::shared_ptr<KernelObject> CurrentThreadObject() {
  if (t_current.object == nullptr) {
    t_current.object = std::make_shared<ThreadObject>(GetCurrentThreadId());
    t_current.finishesOnExit = true;
  }
  return t_current.object;
}

}  // namespace winsim::detail

extern "C" DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

extern "C" DWORD GetCurrentThreadId() {
  // Zero marks the id as not yet fetched; afterwards the system call is skipped.
  if (t_threadId == 0) t_threadId = static_cast<DWORD>(gettid());
  return t_threadId;
}

extern "C" HANDLE GetCurrentProcess() { return winsim::detail::kCurrentProcessPseudoHandle; }

extern "C" HANDLE GetCurrentThread() { return winsim::detail::kCurrentThreadPseudoHandle; }

// Starts the thread, then waits until it has published its object, because the id is known only on
// the new thread. The start routine may already have finished when the handle is returned; the
// object then stays signalled with its exit code.
extern "C" HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                               LPVOID parameter, DWORD flags, LPDWORD threadId) {
  constexpr DWORD kCreateSuspended = 0x00000004u;
  constexpr DWORD kStackSizeIsReservation = 0x00010000u;
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only the stack reservation flag passes. Any other bit, including the one for a suspended
  // start, fails the call before a thread exists.
  if ((flags & ~kStackSizeIsReservation) != 0) {
    Log().warn("CreateThread: flags {:#x} are not supported (CREATE_SUSPENDED: {})", flags,
               (flags & kCreateSuspended) != 0);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::promise<std::shared_ptr<ThreadObject>> started;
  std::future<std::shared_ptr<ThreadObject>> startedObject = started.get_future();
  try {
    // The thread owns the promise, so nothing it touches lives on the creator's stack.
    std::thread([start, parameter, started = std::move(started)]() mutable {
      auto self = std::make_shared<ThreadObject>(GetCurrentThreadId());
      // Set before start runs, so CurrentThreadObject called inside the routine returns the object
      // the creator's handle refers to.
      t_current.object = self;
      // Publishing before start keeps the creator from waiting for the whole routine.
      started.set_value(self);
      const DWORD exitCode = start(parameter);
      self->Finish(exitCode);
    }).detach();
  } catch (const std::system_error& error) {
    Log().warn("CreateThread: cannot start a thread: {}", error.what());
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::shared_ptr<ThreadObject> object = startedObject.get();
  if (threadId != nullptr) *threadId = object->Id();
  return winsim::detail::HandleTable::Instance().Insert(std::move(object));
}

// A running thread yields STILL_ACTIVE and still returns TRUE. A routine that returns that same
// value cannot be told apart by this call; waiting on the handle can.
extern "C" BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  const auto object = winsim::detail::FindObject<ThreadObject>(thread, ObjectKind::Thread, "GetExitCodeThread");
  if (object == nullptr) return FALSE;
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

extern "C" void Sleep(DWORD milliseconds) {
  // INFINITE must be caught before the conversion below, where it would be a finite delay of about
  // 49.7 days. This branch never returns.
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
