// The handles of the soft keys' library: connections (device handles),
// applications and session keys. They live in memory, so they die with the
// library; their values are above 4 GiB, so a caller that keeps a handle in
// 32 bits loses it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "DeviceLock.h"

namespace skf {

struct Connection {
  std::string serial;
  std::string deviceName;
  DeviceLock lock;
  std::optional<std::array<std::uint8_t, 8>> challenge;
  bool authenticated = false;
};

struct ApplicationHandle {
  std::uintptr_t connection = 0;
  std::string name;
};

struct SessionKey {
  std::uintptr_t connection = 0;
  std::array<std::uint8_t, 16> key{};
  bool initialised = false;
};

using HandleObject = std::variant<std::shared_ptr<Connection>, ApplicationHandle, SessionKey>;

class HandleTable {
 public:
  // Every entry runs under this lock, except the wait of SKF_LockDev.
  std::recursive_mutex& Mutex() { return mutex_; }

  void* Add(HandleObject object);
  // Null when the handle is stale or of another kind.
  std::shared_ptr<Connection> FindConnection(void* handle);
  ApplicationHandle* FindApplication(void* handle);
  SessionKey* FindSessionKey(void* handle);
  // Drops the connection with every application and session key of it.
  void DropConnection(void* handle);

 private:
  std::recursive_mutex mutex_;
  std::uintptr_t next_ = 0x5C0000000000;
  std::map<std::uintptr_t, HandleObject> objects_;
};

HandleTable& Handles();

}  // namespace skf
