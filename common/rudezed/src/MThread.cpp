/*
 * Runs a derived class's Run on its own thread. Start sets running_ and started_ under the lock;
 * StopAndWait clears running_, wakes Run, waits, then clears started_, so Start works again.
 */
#include "common/rudezed/MThread.h"

MThread::MThread() { InitializeCriticalSection(&lock_); }

MThread::~MThread() {
  // A derived destructor stops the thread before its own members go; this is
  // the last line of defence for a class that forgot.
  StopAndWait();
  DeleteCriticalSection(&lock_);
}

bool MThread::Start() {
  EnterCriticalSection(&lock_);
  bool started = false;
  if (started_ == 0) {
    // Set before CreateThread: a new thread that polled 0 would leave Run at once.
    InterlockedExchange(&running_, 1);
    HANDLE handle = CreateThread(nullptr, 0, &MThread::ThreadMain, this, 0, &threadId_);
    if (handle != nullptr) {
      thread_ = HandleWarper(handle);
      InterlockedExchange(&started_, 1);
      started = true;
    } else {
      InterlockedExchange(&running_, 0);
    }
  }
  LeaveCriticalSection(&lock_);
  return started;
}

void MThread::StopAndWait() {
  EnterCriticalSection(&lock_);
  // This copy keeps the handle open while the wait runs outside the lock.
  HandleWarper thread = thread_;
  const bool started = started_ != 0;
  InterlockedExchange(&running_, 0);
  LeaveCriticalSection(&lock_);
  // A repeated stop, such as the base destructor's, ends here.
  if (!started) return;
  WakeForStop();
  if (thread) WaitForSingleObject(thread.Get(), INFINITE);
  EnterCriticalSection(&lock_);
  thread_.Reset();
  InterlockedExchange(&started_, 0);
  LeaveCriticalSection(&lock_);
}

// Swapping 0 for 0 is an atomic read.
bool MThread::IsStarted() const { return InterlockedCompareExchange(const_cast<LONG volatile*>(&started_), 0, 0) != 0; }

bool MThread::IsRunning() const { return InterlockedCompareExchange(const_cast<LONG volatile*>(&running_), 0, 0) != 0; }

DWORD MThread::ThreadMain(LPVOID self) {
  static_cast<MThread*>(self)->Run();
  return 0;
}
