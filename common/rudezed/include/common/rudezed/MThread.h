// The logging module's thread base: a derived class supplies Run, Start runs
// it on a thread of its own whose handle a HandleWarper keeps.
#pragma once

#include <cstdint>

#include <windows.h>

#include "common/rudezed/HandleWarper.h"

class MThread {
 public:
  MThread();
  virtual ~MThread();
  MThread(const MThread&) = delete;
  MThread& operator=(const MThread&) = delete;

  // Starts the thread once; false when it is already started or cannot be made.
  bool Start();
  // Asks Run to end (it polls IsRunning) and waits for the thread.
  void StopAndWait();

  bool IsStarted() const;
  bool IsRunning() const;

 protected:
  virtual void Run() = 0;
  // Called by StopAndWait after the running flag is cleared, so that a Run
  // blocked on its own wait wakes up.
  virtual void WakeForStop() {}

 private:
  static DWORD ThreadMain(LPVOID self);

  volatile LONG started_ = 0;
  HandleWarper thread_;
  DWORD threadId_ = 0;
  CRITICAL_SECTION lock_;
  volatile LONG running_ = 0;
};
