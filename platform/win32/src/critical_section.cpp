// Critical sections are recursive, like the system's.
#include <mutex>

#include "log.h"
#include "win32/kernel.h"

namespace {

// Recognises a section by its impl pointer, which is null again after DeleteCriticalSection. On
// null the callers skip the lock, and TryEnterCriticalSection answers FALSE.
std::recursive_mutex* MutexOf(LPCRITICAL_SECTION section, const char* caller) {
  if (section == nullptr || section->impl == nullptr) {
    winsim::detail::Log().error("{}: critical section {} was never initialised", caller,
                                static_cast<const void*>(section));
    return nullptr;
  }
  return static_cast<std::recursive_mutex*>(section->impl);
}

}  // namespace

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr) return;
  // The section owns this mutex until DeleteCriticalSection, so each initialisation is paired with
  // one delete.
  section->impl = new std::recursive_mutex;
}

extern "C" void EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (auto* mutex = MutexOf(section, "EnterCriticalSection")) mutex->lock();
}

extern "C" BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  auto* mutex = MutexOf(section, "TryEnterCriticalSection");
  // Also succeeds for the thread that already holds the section; each success needs its own
  // LeaveCriticalSection.
  return mutex != nullptr && mutex->try_lock() ? TRUE : FALSE;
}

extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (auto* mutex = MutexOf(section, "LeaveCriticalSection")) mutex->unlock();
}

extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr || section->impl == nullptr) return;
  // No thread may hold or wait for the section at this point.
  delete static_cast<std::recursive_mutex*>(section->impl);
  section->impl = nullptr;
}
