#include "Handles.h"

namespace skf {

void* HandleTable::Add(HandleObject object) {
  const std::uintptr_t value = ++next_;
  objects_.emplace(value, std::move(object));
  return reinterpret_cast<void*>(value);
}

std::shared_ptr<Connection> HandleTable::FindConnection(void* handle) {
  const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == objects_.end()) return nullptr;
  const auto* connection = std::get_if<std::shared_ptr<Connection>>(&found->second);
  return connection == nullptr ? nullptr : *connection;
}

ApplicationHandle* HandleTable::FindApplication(void* handle) {
  const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == objects_.end() ? nullptr : std::get_if<ApplicationHandle>(&found->second);
}

SessionKey* HandleTable::FindSessionKey(void* handle) {
  const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == objects_.end() ? nullptr : std::get_if<SessionKey>(&found->second);
}

void HandleTable::DropConnection(void* handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  std::erase_if(objects_, [value](const auto& entry) {
    if (entry.first == value) return true;
    if (const auto* application = std::get_if<ApplicationHandle>(&entry.second)) return application->connection == value;
    if (const auto* key = std::get_if<SessionKey>(&entry.second)) return key->connection == value;
    return false;
  });
}

HandleTable& Handles() {
  // Destroyed when the library unloads: the connections' locks go with it.
  static HandleTable table;
  return table;
}

}  // namespace skf
