// The calling thread's GDI+ start-up token. GDI+ is started once on the UI
// thread and deliberately left running until the process ends.
#pragma once

#include <windows.h>

class CGdiplusManagerImpl {
 public:
  virtual ~CGdiplusManagerImpl() = default;
  virtual void Startup();
  virtual void Shutdown();
  ULONG_PTR GetToken() const { return gdiplusToken; }

 private:
  ULONG_PTR gdiplusToken = 0;
};

CGdiplusManagerImpl* GetThreadGdiplusManager();
