// The lock of one key, exclusive across connections and processes: flock on
// <machine>/usbkeys/<serial>.lock, each holder with its own open file.
#pragma once

#include <chrono>
#include <string>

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
  bool Acquire(const std::string& serial, std::chrono::milliseconds timeout);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace skf
