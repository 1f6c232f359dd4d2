/*
 * Maps HKEY values to the root and path they stand for. The predefined roots are answered from a
 * fixed table, other handles from one process-wide map guarded by a mutex. Nothing here looks at
 * the registry tree, so finding a handle does not show that its key still exists.
 */
#include "registry_handles.h"

#include <mutex>
#include <unordered_map>

namespace winsim::detail {

namespace {

struct HandleState {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, OpenKey> keys;
  std::uintptr_t next = 0x20000000;  // apart from kernel handles and windows
};

HandleState& State() {
  // Never deleted, so lookups still work while static objects are destroyed at exit.
  static HandleState* const state = new HandleState;
  return *state;
}

}  // namespace

std::optional<OpenKey> FindOpenKey(HKEY key) {
  const struct {
    HKEY handle;
    RegistryRoot root;
  } predefined[] = {{HKEY_CLASSES_ROOT, RegistryRoot::ClassesRoot},
                    {HKEY_CURRENT_USER, RegistryRoot::CurrentUser},
                    {HKEY_LOCAL_MACHINE, RegistryRoot::LocalMachine},
                    {HKEY_USERS, RegistryRoot::Users}};
  for (const auto& entry : predefined)
    if (entry.handle == key) return OpenKey{entry.root, {}, KEY_ALL_ACCESS, true};
  HandleState& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.keys.find(reinterpret_cast<std::uintptr_t>(key));
  if (found == state.keys.end()) return std::nullopt;
  // Returns a copy, which stays valid after the lock is released even if another thread removes
  // the handle.
  return found->second;
}

HKEY InsertOpenKey(OpenKey key) {
  HandleState& state = State();
  std::lock_guard lock(state.mutex);
  const std::uintptr_t value = state.next;
  // Only moves up, so a removed handle's value is not handed to the next key.
  state.next += 4;
  state.keys.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

// False for a second removal and for predefined roots, which are not in the map.
bool RemoveOpenKey(HKEY key) {
  HandleState& state = State();
  std::lock_guard lock(state.mutex);
  return state.keys.erase(reinterpret_cast<std::uintptr_t>(key)) != 0;
}

}  // namespace winsim::detail
