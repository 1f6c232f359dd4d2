/*
 * Keeps the register of open devices and sessions, the counters and the one-shot signing nonce in
 * a single process-wide Impl. A session can only be opened on a registered device, and closing the
 * device drops its sessions too. Each operation takes the mutex for its whole body; the mutex is
 * not recursive, so these methods must not call one another.
 */
#include "CardState.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace swsds {

namespace {
// Handles are addresses of these tags, so a stale or foreign handle is
// recognised instead of being dereferenced.
struct DeviceTag {
  int unused = 0;
};
struct SessionTag {
  void* device = nullptr;
};
}  // namespace

struct CardState::Impl {
  std::mutex mutex;
  // Tags stay here after CloseDevice, so the address of a closed device is not handed out again
  // for a later one.
  std::set<std::unique_ptr<DeviceTag>> devicesOwned;
  // The devices open now; this set, not devicesOwned, decides whether a handle is valid.
  std::set<void*> devices;
  std::map<void*, std::unique_ptr<SessionTag>> sessions;
  std::optional<std::array<std::uint8_t, 32>> nonce;
  int sessionsOpened = 0;
  int devicesOpened = 0;
};

CardState& CardState::Instance() {
  static CardState state;
  return state;
}

CardState::Impl& CardState::impl() {
  static Impl instance;
  return instance;
}

void* CardState::OpenDevice() {
  std::lock_guard lock(impl().mutex);
  auto tag = std::make_unique<DeviceTag>();
  // The address is taken before the move, which leaves tag empty.
  void* handle = tag.get();
  impl().devicesOwned.insert(std::move(tag));
  impl().devices.insert(handle);
  ++impl().devicesOpened;
  return handle;
}

bool CardState::CloseDevice(void* device) {
  std::lock_guard lock(impl().mutex);
  if (impl().devices.erase(device) == 0) return false;
  // Erasing returns the next iterator, so the walk goes on safely past removed sessions; those
  // handles are unknown from here on.
  for (auto it = impl().sessions.begin(); it != impl().sessions.end();) {
    it = it->second->device == device ? impl().sessions.erase(it) : std::next(it);
  }
  return true;
}

bool CardState::IsDevice(void* device) {
  std::lock_guard lock(impl().mutex);
  return impl().devices.count(device) != 0;
}

void* CardState::OpenSession(void* device) {
  std::lock_guard lock(impl().mutex);
  if (impl().devices.count(device) == 0) return nullptr;
  auto tag = std::make_unique<SessionTag>();
  tag->device = device;
  void* handle = tag.get();
  impl().sessions.emplace(handle, std::move(tag));
  ++impl().sessionsOpened;
  return handle;
}

bool CardState::CloseSession(void* session) {
  std::lock_guard lock(impl().mutex);
  return impl().sessions.erase(session) != 0;
}

bool CardState::IsSession(void* session) {
  std::lock_guard lock(impl().mutex);
  return impl().sessions.count(session) != 0;
}

void CardState::SetNextNonce(const std::uint8_t k[32]) {
  std::lock_guard lock(impl().mutex);
  std::array<std::uint8_t, 32> value{};
  std::copy(k, k + 32, value.begin());
  impl().nonce = value;
}

// Hands the nonce over once: a second call without a new SetNextNonce answers nothing, and the
// signer draws a random one.
std::optional<std::array<std::uint8_t, 32>> CardState::TakeNextNonce() {
  std::lock_guard lock(impl().mutex);
  auto value = impl().nonce;
  impl().nonce.reset();
  return value;
}

int CardState::OpenSessions() {
  std::lock_guard lock(impl().mutex);
  return static_cast<int>(impl().sessions.size());
}

int CardState::SessionsOpened() {
  std::lock_guard lock(impl().mutex);
  return impl().sessionsOpened;
}

int CardState::DevicesOpened() {
  std::lock_guard lock(impl().mutex);
  return impl().devicesOpened;
}

// Clears the nonce and the two running totals only. Open devices and sessions stay registered, so
// their handles keep working and OpenSessions still counts them.
void CardState::Reset() {
  std::lock_guard lock(impl().mutex);
  impl().nonce.reset();
  impl().sessionsOpened = 0;
  impl().devicesOpened = 0;
}

}  // namespace swsds
