// Kernel objects and the process-wide handle table. A handle holds one
// reference to its object; the object lives while any handle (or a running
// thread) still refers to it.
#pragma once

#include <memory>

#include "win32/types.h"

namespace winsim::detail {

enum class ObjectKind { Event, Thread, File, Find, Token };

const char* KindName(ObjectKind kind);

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  virtual ObjectKind Kind() const = 0;
};

// An object WaitForSingleObject can wait on. Its signalled state is guarded
// by the wait hub's mutex (wait_hub.h).
class Waitable : public KernelObject {
 public:
  virtual bool IsSignalledLocked() const = 0;
  // Called under the hub's mutex when a wait is satisfied by this object
  // (auto-reset events fall back to non-signalled).
  virtual void ConsumeLocked() {}
};

class HandleTable {
 public:
  static HandleTable& Instance();

  HANDLE Insert(std::shared_ptr<KernelObject> object);
  std::shared_ptr<KernelObject> Find(HANDLE handle) const;
  // Removes the handle and hands back its object (null when unknown).
  std::shared_ptr<KernelObject> Remove(HANDLE handle);
};

// The object behind a handle when it is of the expected kind; otherwise null
// with ERROR_INVALID_HANDLE set and a log line naming the caller.
template <class T>
std::shared_ptr<T> FindObject(HANDLE handle, ObjectKind kind, const char* caller);

std::shared_ptr<KernelObject> FindAnyObject(HANDLE handle, const char* caller);

// Pseudo handles answered by GetCurrentProcess and GetCurrentThread.
inline HANDLE const kCurrentProcessPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
inline HANDLE const kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

}  // namespace winsim::detail

#include "kernel_object_inl.h"
