// Service objects made on first use: one per thread (ThreadInstanceRegistry)
// or one per process (ProcessSingleton). None is destroyed while the module
// is loaded, so references handed out stay valid for the module's life.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include <windows.h>

// (process id << 32) | thread id of the calling thread.
inline std::uint64_t CurrentThreadInstanceKey() {
  return (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) | GetCurrentThreadId();
}

template <typename T>
class ThreadInstanceRegistry {
 public:
  // The calling thread's object, made with T's default construction on first
  // use. The device threads reach some registries too, so a first-use insert
  // takes the write lock while lookups share a read lock.
  T& Get() {
    const std::uint64_t key = CurrentThreadInstanceKey();
    {
      std::shared_lock lock(mutex_);
      if (auto it = objects_.find(key); it != objects_.end()) return *it->second;
    }
    std::unique_lock lock(mutex_);
    auto& slot = objects_[key];
    if (!slot) slot = std::make_unique<T>();
    return *slot;
  }

 private:
  std::shared_mutex mutex_;
  std::map<std::uint64_t, std::unique_ptr<T>> objects_;
};

// The registry of one service kind; it lives as long as the module.
template <typename T>
ThreadInstanceRegistry<T>& ThreadRegistryOf() {
  static auto* registry = new ThreadInstanceRegistry<T>();  // never destroyed: objects outlive static teardown
  return *registry;
}

template <typename T>
T& GetThreadInstanceOf() {
  return ThreadRegistryOf<T>().Get();
}

// One object for the whole process, made once under a mutex.
template <typename T>
T& GetProcessSingleton() {
  static std::once_flag once;
  static T* instance = nullptr;
  std::call_once(once, [] { instance = new T(); });  // never destroyed, like the thread objects
  return *instance;
}
