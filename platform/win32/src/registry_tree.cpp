/*
 * Implements the tree's lookups and edits, with names folded by FoldCase before they reach a map.
 * The folded text is only the map key; the spelling first given is kept in the entry's name. Keys
 * own their children, so removing one destroys everything below it and leaves pointers into it
 * dangling.
 */
#include "registry_tree.h"

#include "text.h"

namespace winsim::detail {

RegistryKey* RegistryKey::Subkey(std::u16string_view child) const {
  const auto found = subkeys.find(FoldCase(child));
  return found == subkeys.end() ? nullptr : found->second.get();
}

RegistryKey& RegistryKey::EnsureSubkey(std::u16string_view child, bool* created) {
  // operator[] adds an empty slot when the name is new, so a null slot means the key must be
  // created.
  auto& slot = subkeys[FoldCase(child)];
  if (created != nullptr) *created = slot == nullptr;
  if (slot == nullptr) {
    slot = std::make_unique<RegistryKey>();
    slot->name = std::u16string(child);
  }
  return *slot;
}

bool RegistryKey::RemoveSubkey(std::u16string_view child) { return subkeys.erase(FoldCase(child)) != 0; }

const RegistryValue* RegistryKey::Value(std::u16string_view valueName) const {
  const auto found = values.find(FoldCase(valueName));
  return found == values.end() ? nullptr : &found->second;
}

void RegistryKey::SetValue(RegistryValue value) {
  const std::u16string folded = FoldCase(value.name);
  const auto found = values.find(folded);
  // After "Path", setting "PATH" replaces type and data but keeps "Path".
  if (found != values.end()) value.name = found->second.name;  // the first spelling stays
  values[folded] = std::move(value);
}

bool RegistryKey::RemoveValue(std::u16string_view valueName) { return values.erase(FoldCase(valueName)) != 0; }

RegistryKey* FindKey(const RegistryKey& root, const KeyPath& path) {
  // An empty path returns the root itself.
  const RegistryKey* current = &root;
  for (const auto& part : path) {
    current = current->Subkey(part);
    if (current == nullptr) return nullptr;
  }
  return const_cast<RegistryKey*>(current);
}

void EnsureHives(RegistryKey& root) {
  for (const char16_t* hive : {u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"}) root.EnsureSubkey(hive);
}

}  // namespace winsim::detail
