/*
 * Implements waiting on one or several kernel objects. The handles are first turned into shared
 * pointers; then, under the hub's single mutex, the objects are tested and the thread sleeps on
 * the hub's condition until a change wakes it to test again. Testing and consuming happen under
 * the same lock, so no other thread can take a signal in between.
 */
#include <chrono>
#include <vector>

#include "kernel_object.h"
#include "log.h"
#include "wait_hub.h"
#include "win32/kernel.h"

namespace winsim::detail {

WaitHub& Hub() {
  static WaitHub* const hub = new WaitHub;  // threads may still signal during exit
  return *hub;
}

}  // namespace winsim::detail

namespace {

using winsim::detail::Hub;
using winsim::detail::Log;
using winsim::detail::Waitable;

constexpr DWORD kMaximumWaitObjects = 64;

// The shared pointers keep the objects alive during the wait even if a handle is closed meanwhile.
// One bad handle fails the whole call, before any object has been consumed.
bool CollectWaitables(DWORD count, const HANDLE* handles, const char* caller,
                      std::vector<std::shared_ptr<Waitable>>& objects) {
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    const std::shared_ptr<winsim::detail::KernelObject> object = winsim::detail::FindAnyObject(handles[i], caller);
    if (object == nullptr) return false;
    auto waitable = std::dynamic_pointer_cast<Waitable>(object);
    if (waitable == nullptr) {
      Log().warn("{}: a {} handle cannot be waited on", caller, winsim::detail::KindName(object->Kind()));
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    objects.push_back(std::move(waitable));
  }
  return true;
}

// The index of the object that satisfies the wait, -1 while none does, or
// `count` when every object is signalled in a wait-all.
long Satisfied(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll) {
  // Checks every object before consuming the first, so a wait-all that cannot finish yet takes
  // nothing. Its success is reported as 0, which the caller turns into WAIT_OBJECT_0.
  if (waitAll) {
    for (const auto& object : objects)
      if (!object->IsSignalledLocked()) return -1;
    for (const auto& object : objects) object->ConsumeLocked();
    return 0;
  }
  // When several are signalled the lowest index wins, and only that object is consumed.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignalledLocked()) {
      objects[i]->ConsumeLocked();
      return static_cast<long>(i);
    }
  }
  return -1;
}

DWORD Wait(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll, DWORD milliseconds) {
  auto& hub = Hub();
  std::unique_lock lock(hub.mutex);
  // Fixed once before the loop, so wake-ups meant for other objects do not lengthen the wait. It
  // is not used for INFINITE.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const long index = Satisfied(objects, waitAll);
    if (index >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(index);
    // A zero timeout tests the objects once and never sleeps.
    if (milliseconds == 0) return WAIT_TIMEOUT;
    if (milliseconds == INFINITE) {
      hub.changed.wait(lock);
    } else if (hub.changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      // An object may have been signalled just as the time ran out; this last test, with the mutex
      // held again, prefers the signal to the timeout.
      const long last = Satisfied(objects, waitAll);
      return last >= 0 ? WAIT_OBJECT_0 + static_cast<DWORD>(last) : WAIT_TIMEOUT;
    }
  }
}

}  // namespace

extern "C" DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  std::vector<std::shared_ptr<Waitable>> objects;
  if (!CollectWaitables(1, &handle, "WaitForSingleObject", objects)) return WAIT_FAILED;
  return Wait(objects, false, milliseconds);
}

extern "C" DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  // Between 1 and 64 handles are allowed, so 0 and 65 are both refused.
  if (count == 0 || count > kMaximumWaitObjects || handles == nullptr) {
    Log().warn("WaitForMultipleObjects: {} handles (1 to {} allowed)", count, kMaximumWaitObjects);
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  if (!CollectWaitables(count, handles, "WaitForMultipleObjects", objects)) return WAIT_FAILED;
  // In a wait for any, handles[2] being signalled returns WAIT_OBJECT_0 + 2.
  return Wait(objects, waitAll != FALSE, milliseconds);
}
