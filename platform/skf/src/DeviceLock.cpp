/*
 * Takes, moves and gives up an flock through one owned descriptor, with -1 in fd_ meaning that
 * nothing is held. Acquire polls instead of blocking, because flock itself has no time-out.
 */
#include "DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>

namespace skf {

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far goes first, or its descriptor would be overwritten and stay open.
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool DeviceLock::Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout) {
  if (fd_ >= 0) return true;
  std::error_code ignored;
  std::filesystem::create_directories(lockFile.parent_path(), ignored);
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tried before the deadline is looked at, so a time-out of 0 still makes one attempt.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::close(fd);
  return false;
}

void DeviceLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace skf
