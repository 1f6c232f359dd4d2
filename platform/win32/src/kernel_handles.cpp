// One table for every kernel handle of the process. Handle values are never
// reused, so a stale handle fails instead of reaching a newer object.
#include <mutex>
#include <unordered_map>

#include "kernel_object.h"
#include "log.h"
#include "threads_internal.h"
#include "win32/kernel.h"

namespace winsim::detail {

namespace {

struct TableState {
  // Guards both objects and next, so that a value is handed out and entered in the map as one
  // step.
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  std::uintptr_t next = 0x100;
};

TableState& State() {
  static TableState* const state = new TableState;  // outlives static destructors
  return *state;
}

}  // namespace

const char* KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Event: return "event";
    case ObjectKind::Thread: return "thread";
    case ObjectKind::File: return "file";
    case ObjectKind::Find: return "find";
    case ObjectKind::Token: return "token";
  }
  // Reached only by a value outside the enum. With no default label above, a compiler can warn
  // when a new kind has no name.
  return "kernel";
}

// The class has no data of its own; the entries live in State(), so destroying this instance at
// exit loses none of them.
HandleTable& HandleTable::Instance() {
  static HandleTable table;
  return table;
}

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object) {
  TableState& state = State();
  std::lock_guard lock(state.mutex);
  // Values start at 0x100 and go up by 4: the first handle is 0x100, the next 0x104. None of them
  // is null.
  const std::uintptr_t value = state.next;
  state.next += 4;
  state.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle) const {
  // The thread pseudo handle has no table entry and stands for whichever thread asks. The process
  // pseudo handle has no such case and is not found.
  if (handle == kCurrentThreadPseudoHandle) return CurrentThreadObject();
  TableState& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  // The shared pointer is copied under the lock, so the object stays alive for the caller even if
  // another thread closes the handle right after.
  return found == state.objects.end() ? nullptr : found->second;
}

std::shared_ptr<KernelObject> HandleTable::Remove(HANDLE handle) {
  TableState& state = State();
  std::shared_ptr<KernelObject> object;
  {
    std::lock_guard lock(state.mutex);
    const auto found = state.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == state.objects.end()) return nullptr;
    object = std::move(found->second);
    state.objects.erase(found);
  }
  return object;  // released outside the lock: a file object closes its descriptor
}

// The lookup for callers that accept more than one kind; on null the log line and the last error
// are already taken care of.
std::shared_ptr<KernelObject> FindAnyObject(HANDLE handle, const char* caller) {
  std::shared_ptr<KernelObject> object = HandleTable::Instance().Find(handle);
  if (object == nullptr) {
    Log().warn("{}: unknown handle {}", caller, static_cast<const void*>(handle));
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return object;
}

}  // namespace winsim::detail

using winsim::detail::HandleTable;
using winsim::detail::Log;
using winsim::detail::ObjectKind;

extern "C" BOOL CloseHandle(HANDLE handle) {
  // Pseudo handles own nothing, so closing one succeeds and changes nothing.
  if (handle == winsim::detail::kCurrentProcessPseudoHandle || handle == winsim::detail::kCurrentThreadPseudoHandle)
    return TRUE;
  const std::shared_ptr<winsim::detail::KernelObject> object = HandleTable::Instance().Find(handle);
  if (object == nullptr) {
    Log().warn("CloseHandle: unknown handle {}", static_cast<const void*>(handle));
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The kind has to be checked before Remove, or a refused search handle would already be gone
  // when FindClose is called for it.
  if (object->Kind() == ObjectKind::Find) {
    Log().warn("CloseHandle: handle {} is a search handle; FindClose closes it", static_cast<const void*>(handle));
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The local reference outlives this call, so an object losing its last handle is destroyed on
  // return, without the table lock.
  HandleTable::Instance().Remove(handle);
  return TRUE;
}

extern "C" BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, PHANDLE target,
                                DWORD access, BOOL inherit, DWORD options) {
  constexpr DWORD kCloseSource = 0x00000001u;
  if (sourceProcess != winsim::detail::kCurrentProcessPseudoHandle ||
      targetProcess != winsim::detail::kCurrentProcessPseudoHandle) {
    Log().warn("DuplicateHandle: only handles of the current process can be duplicated");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::shared_ptr<winsim::detail::KernelObject> object =
      winsim::detail::FindAnyObject(source, "DuplicateHandle");
  if (object == nullptr) return FALSE;
  // The source can go before the new handle exists because the local reference keeps the object
  // alive. With a null target the call does no more than close the source.
  if ((options & kCloseSource) != 0 && source != winsim::detail::kCurrentThreadPseudoHandle)
    HandleTable::Instance().Remove(source);
  // The new handle shares the object rather than copying it; access and inherit are not consulted.
  // Duplicating the thread pseudo handle gives a real handle that names this thread from other
  // threads too.
  if (target != nullptr) *target = HandleTable::Instance().Insert(object);
  return TRUE;
}
