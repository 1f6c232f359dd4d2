// An exclusive lock across connections and processes: flock on a lock file,
// each holder with its own open file. A key's lock is
// <machine>/usbkeys/<serial>.lock (KeyStore.h); the fault counts have one too.
#pragma once

#include <chrono>
#include <filesystem>

namespace skf {

class DeviceLock {
 public:
  DeviceLock() = default;
  ~DeviceLock() { Release(); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  DeviceLock(DeviceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DeviceLock& operator=(DeviceLock&& other) noexcept;

  // Tries until the time-out has passed; false when someone else holds it.
  bool Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace skf
