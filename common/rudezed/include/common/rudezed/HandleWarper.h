// A shared owner of a kernel handle: copies share the handle, and the last
// one closes it (unless it is null or the invalid-handle value).
#pragma once

#include <memory>

#include <windows.h>

class HandleWarper {
 public:
  HandleWarper() = default;
  explicit HandleWarper(HANDLE handle);

  HANDLE Get() const { return handle_ ? *handle_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr && Get() != INVALID_HANDLE_VALUE; }
  void Reset() { handle_.reset(); }

 private:
  std::shared_ptr<HANDLE> handle_;
};
