// The registry functions over the shared registry file.
#include <cstdlib>
#include <cstring>
#include <map>

#include "log.h"
#include "registry_handles.h"
#include "registry_paths.h"
#include "registry_store.h"
#include "text.h"
#include "win32/kernel.h"
#include "win32/registry.h"

namespace {

using winsim::detail::FindOpenKey;
using winsim::detail::KeyExists;
using winsim::detail::Log;
using winsim::detail::OpenKey;
using winsim::detail::RegistryKey;
using winsim::detail::RegistryStore;
using winsim::detail::RegistryValue;

constexpr LONG kSuccess = ERROR_SUCCESS;

bool Allows(const OpenKey& key, REGSAM needed) { return (key.access & needed) == needed; }

std::optional<OpenKey> HandleOf(HKEY key, const char* caller) {
  auto open = FindOpenKey(key);
  if (!open) Log().warn("{}: {} is not an open registry key", caller, static_cast<const void*>(key));
  return open;
}

OpenKey Below(const OpenKey& base, LPCWSTR subKey, REGSAM access) {
  OpenKey key;
  key.root = base.root;
  key.path = winsim::detail::Join(base.path, winsim::detail::SplitKeyPath(winsim::detail::WideView(subKey)));
  key.access = access;
  return key;
}

// The value as reads see it: through HKEY_CLASSES_ROOT the user's classes
// come first.
const RegistryValue* FindValue(const RegistryKey& tree, const OpenKey& key, std::u16string_view name) {
  for (const RegistryKey* found : winsim::detail::ExistingKeys(tree, key.root, key.path))
    if (const RegistryValue* value = found->Value(name)) return value;
  return nullptr;
}

// The key changes through the handle go to: for the classes root the
// machine's copy when there is one, else the user's.
RegistryKey* WritableKey(RegistryKey& tree, const OpenKey& key) {
  if (key.path.empty()) {
    RegistryKey* current = &tree;
    for (const auto& part : winsim::detail::CreationPath(key.root, key.path)) current = &current->EnsureSubkey(part);
    return current;
  }
  const auto existing = winsim::detail::ExistingKeys(tree, key.root, key.path);
  return existing.empty() ? nullptr : existing.back();
}

// Answers data the way RegQueryValueExW does: size only for null data,
// ERROR_MORE_DATA (with the needed size) when the buffer is short.
LONG CopyData(const std::vector<BYTE>& data, LPBYTE target, LPDWORD targetBytes) {
  const auto needed = static_cast<DWORD>(data.size());
  if (target == nullptr) {
    if (targetBytes != nullptr) *targetBytes = needed;
    return kSuccess;
  }
  if (*targetBytes < needed) {
    *targetBytes = needed;
    return ERROR_MORE_DATA;
  }
  if (!data.empty()) std::memcpy(target, data.data(), data.size());
  *targetBytes = needed;
  return kSuccess;
}

// Names of the subkeys (or values) in the merged view, in enumeration order;
// the first spelling found wins.
template <class Map, class NameOf>
std::vector<std::u16string> MergedNames(const std::vector<RegistryKey*>& keys, Map RegistryKey::*member,
                                        NameOf nameOf) {
  std::map<std::u16string, std::u16string> merged;
  for (const RegistryKey* key : keys)
    for (const auto& [folded, entry] : key->*member) merged.emplace(folded, nameOf(entry));
  std::vector<std::u16string> names;
  names.reserve(merged.size());
  for (auto& [folded, name] : merged) names.push_back(std::move(name));
  return names;
}

std::u16string ExpandEnvironment(std::u16string_view text) {
  std::u16string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(u'%', pos);
    const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      out += text.substr(pos);
      break;
    }
    out += text.substr(pos, open - pos);
    std::string name;
    winsim::detail::EncodeUtf8(text.substr(open + 1, close - open - 1), name);
    if (const char* value = name.empty() ? nullptr : std::getenv(name.c_str())) {
      std::u16string wide;
      winsim::detail::DecodeUtf8(value, false, wide);
      out += wide;
    } else {
      out += text.substr(open, close - open + 1);  // unknown names stay as written
    }
    pos = close + 1;
  }
  return out;
}

DWORD TypeFlag(DWORD type) {
  switch (type) {
    case REG_NONE: return RRF_RT_REG_NONE;
    case REG_SZ: return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ: return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY: return RRF_RT_REG_BINARY;
    case REG_DWORD: return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ: return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD: return RRF_RT_REG_QWORD;
    default: return 0;
  }
}

}  // namespace

extern "C" LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  const auto base = HandleOf(key, "RegOpenKeyExW");
  if (!base) return ERROR_INVALID_HANDLE;
  OpenKey opened = Below(*base, subKey, access);
  const LONG status = RegistryStore::Instance().Read([&](const RegistryKey& tree) -> LONG {
    if (!KeyExists(tree, *base)) return ERROR_KEY_DELETED;
    return KeyExists(tree, opened) ? kSuccess : ERROR_FILE_NOT_FOUND;
  });
  if (status == kSuccess) *result = winsim::detail::InsertOpenKey(std::move(opened));
  return status;
}

extern "C" LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                REGSAM access, LPSECURITY_ATTRIBUTES attributes, PHKEY result, LPDWORD disposition) {
  if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (options != REG_OPTION_NON_VOLATILE) {
    Log().warn("RegCreateKeyExW: options {:#x} are not modelled (every key is kept in the file)", options);
    return ERROR_INVALID_PARAMETER;
  }
  const auto base = HandleOf(key, "RegCreateKeyExW");
  if (!base) return ERROR_INVALID_HANDLE;
  OpenKey opened = Below(*base, subKey, access);
  DWORD outcome = REG_OPENED_EXISTING_KEY;
  const LONG status = RegistryStore::Instance().Write([&](RegistryKey& tree, bool& changed) -> LONG {
    if (!KeyExists(tree, *base)) return ERROR_KEY_DELETED;
    if (KeyExists(tree, opened)) return kSuccess;
    if (!Allows(*base, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    RegistryKey* current = &tree;
    for (const auto& part : winsim::detail::CreationPath(opened.root, opened.path))
      current = &current->EnsureSubkey(part);
    outcome = REG_CREATED_NEW_KEY;
    changed = true;
    return kSuccess;
  });
  if (status != kSuccess) return status;
  if (disposition != nullptr) *disposition = outcome;
  *result = winsim::detail::InsertOpenKey(std::move(opened));
  return kSuccess;
}

extern "C" LONG RegCloseKey(HKEY key) {
  if (const auto open = FindOpenKey(key); open && open->predefined) return kSuccess;
  if (winsim::detail::RemoveOpenKey(key)) return kSuccess;
  Log().warn("RegCloseKey: {} is not an open registry key", static_cast<const void*>(key));
  return ERROR_INVALID_HANDLE;
}

extern "C" LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD dataBytes) {
  if (reserved != nullptr || (data != nullptr && dataBytes == nullptr)) return ERROR_INVALID_PARAMETER;
  const auto open = HandleOf(key, "RegQueryValueExW");
  if (!open) return ERROR_INVALID_HANDLE;
  if (!Allows(*open, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return RegistryStore::Instance().Read([&](const RegistryKey& tree) -> LONG {
    if (!KeyExists(tree, *open)) return ERROR_KEY_DELETED;
    const RegistryValue* value = FindValue(tree, *open, winsim::detail::WideView(valueName));
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (type != nullptr) *type = value->type;
    return CopyData(value->data, data, dataBytes);
  });
}

extern "C" LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD dataBytes) {
  if (data == nullptr && dataBytes != 0) return ERROR_INVALID_PARAMETER;
  const auto open = HandleOf(key, "RegSetValueExW");
  if (!open) return ERROR_INVALID_HANDLE;
  if (!Allows(*open, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  RegistryValue value;
  value.name = std::u16string(winsim::detail::WideView(valueName));
  value.type = type;
  if (dataBytes != 0) value.data.assign(data, data + dataBytes);
  return RegistryStore::Instance().Write([&](RegistryKey& tree, bool& changed) -> LONG {
    RegistryKey* target = WritableKey(tree, *open);
    if (target == nullptr) return ERROR_KEY_DELETED;
    target->SetValue(std::move(value));
    changed = true;
    return kSuccess;
  });
}

extern "C" LONG RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type, LPVOID data,
                             LPDWORD dataBytes) {
  if ((flags & RRF_RT_ANY) == 0 || (data != nullptr && dataBytes == nullptr)) return ERROR_INVALID_PARAMETER;
  const auto base = HandleOf(key, "RegGetValueW");
  if (!base) return ERROR_INVALID_HANDLE;
  const OpenKey open = Below(*base, subKey, KEY_QUERY_VALUE);
  RegistryValue found;
  const LONG status = RegistryStore::Instance().Read([&](const RegistryKey& tree) -> LONG {
    if (!KeyExists(tree, *base)) return ERROR_KEY_DELETED;
    if (!KeyExists(tree, open)) return ERROR_FILE_NOT_FOUND;
    const RegistryValue* value = FindValue(tree, open, winsim::detail::WideView(valueName));
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    found = *value;
    return kSuccess;
  });
  if (status != kSuccess) return status;
  const bool text = found.type == REG_SZ || found.type == REG_EXPAND_SZ || found.type == REG_MULTI_SZ;
  if (text) {
    // Strings come back terminated even when stored without a terminator
    // (a string list with its second terminator).
    if (found.data.size() % 2 != 0) found.data.push_back(0);
    const auto endsWithZeroUnits = [&](std::size_t count) {
      if (found.data.size() < count * 2) return false;
      for (std::size_t i = found.data.size() - count * 2; i < found.data.size(); ++i)
        if (found.data[i] != 0) return false;
      return true;
    };
    if (!endsWithZeroUnits(1)) found.data.insert(found.data.end(), {0, 0});
    if (found.type == REG_MULTI_SZ && found.data.size() > 2 && !endsWithZeroUnits(2))
      found.data.insert(found.data.end(), {0, 0});
  }
  if (found.type == REG_EXPAND_SZ && (flags & RRF_NOEXPAND) == 0) {
    std::u16string units(found.data.size() / 2 - 1, u'\0');
    std::memcpy(units.data(), found.data.data(), units.size() * 2);
    const std::u16string expanded = ExpandEnvironment(units.c_str());
    found.data.assign(reinterpret_cast<const BYTE*>(expanded.c_str()),
                      reinterpret_cast<const BYTE*>(expanded.c_str()) + (expanded.size() + 1) * 2);
    found.type = REG_SZ;
  }
  if ((TypeFlag(found.type) & flags) == 0) {
    if (type != nullptr) *type = found.type;
    return ERROR_UNSUPPORTED_TYPE;
  }
  if ((found.type == REG_DWORD && found.data.size() != 4) || (found.type == REG_QWORD && found.data.size() != 8))
    return ERROR_DATATYPE_MISMATCH;
  if (type != nullptr) *type = found.type;
  return CopyData(found.data, static_cast<LPBYTE>(data), dataBytes);
}

extern "C" LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  const auto open = HandleOf(key, "RegDeleteValueW");
  if (!open) return ERROR_INVALID_HANDLE;
  if (!Allows(*open, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return RegistryStore::Instance().Write([&](RegistryKey& tree, bool& changed) -> LONG {
    if (!KeyExists(tree, *open)) return ERROR_KEY_DELETED;
    bool removed = false;
    for (RegistryKey* found : winsim::detail::ExistingKeys(tree, open->root, open->path))
      removed = found->RemoveValue(winsim::detail::WideView(valueName)) || removed;
    changed = removed;
    return removed ? kSuccess : ERROR_FILE_NOT_FOUND;
  });
}

namespace {

// Deletes the key from every hive of the view where it exists, so that the
// merged classes root no longer shows it. `onlyLeaf` refuses keys with
// subkeys, as RegDeleteKeyW does.
LONG DeleteKeyAt(RegistryKey& tree, const OpenKey& target, bool onlyLeaf, bool& changed) {
  if (target.path.empty()) return ERROR_ACCESS_DENIED;  // a root is never deleted
  std::vector<std::u16string> parentPath = target.path;
  const std::u16string leaf = parentPath.back();
  parentPath.pop_back();
  const auto keys = winsim::detail::ExistingKeys(tree, target.root, target.path);
  if (keys.empty()) return ERROR_FILE_NOT_FOUND;
  if (onlyLeaf)
    for (const RegistryKey* key : keys)
      if (!key->subkeys.empty()) return ERROR_ACCESS_DENIED;
  for (const auto& candidate : winsim::detail::Candidates(target.root, parentPath))
    if (RegistryKey* parent = winsim::detail::FindKey(tree, candidate)) changed = parent->RemoveSubkey(leaf) || changed;
  return kSuccess;
}

}  // namespace

extern "C" LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  const auto base = HandleOf(key, "RegDeleteKeyW");
  if (!base) return ERROR_INVALID_HANDLE;
  const OpenKey target = Below(*base, subKey, KEY_ALL_ACCESS);
  return RegistryStore::Instance().Write([&](RegistryKey& tree, bool& changed) -> LONG {
    if (!KeyExists(tree, *base)) return ERROR_KEY_DELETED;
    return DeleteKeyAt(tree, target, true, changed);
  });
}

extern "C" LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  const auto base = HandleOf(key, "RegDeleteTreeW");
  if (!base) return ERROR_INVALID_HANDLE;
  const OpenKey target = Below(*base, subKey, KEY_ALL_ACCESS);
  return RegistryStore::Instance().Write([&](RegistryKey& tree, bool& changed) -> LONG {
    if (!KeyExists(tree, *base)) return ERROR_KEY_DELETED;
    if (subKey != nullptr && !target.path.empty() && target.path.size() > base->path.size())
      return DeleteKeyAt(tree, target, false, changed);
    // A null subkey empties the key itself but keeps it.
    const auto keys = winsim::detail::ExistingKeys(tree, target.root, target.path);
    if (keys.empty() && !target.path.empty()) return ERROR_FILE_NOT_FOUND;
    if (target.path.empty() && target.root != winsim::detail::RegistryRoot::ClassesRoot) {
      Log().warn("RegDeleteTreeW: refusing to empty a whole hive");
      return ERROR_ACCESS_DENIED;
    }
    for (RegistryKey* found : keys) {
      changed = changed || !found->subkeys.empty() || !found->values.empty();
      found->subkeys.clear();
      found->values.clear();
    }
    return kSuccess;
  });
}

extern "C" LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                              LPWSTR keyClass, LPDWORD classChars, FILETIME* lastWrite) {
  if (name == nullptr || nameChars == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
  const auto open = HandleOf(key, "RegEnumKeyExW");
  if (!open) return ERROR_INVALID_HANDLE;
  if (!Allows(*open, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  return RegistryStore::Instance().Read([&](const RegistryKey& tree) -> LONG {
    if (!KeyExists(tree, *open)) return ERROR_KEY_DELETED;
    const auto names = MergedNames(winsim::detail::ExistingKeys(tree, open->root, open->path),
                                   &RegistryKey::subkeys, [](const auto& child) { return child->name; });
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::u16string& found = names[index];
    if (*nameChars <= found.size()) return ERROR_MORE_DATA;
    found.copy(name, found.size());
    name[found.size()] = u'\0';
    *nameChars = static_cast<DWORD>(found.size());
    if (keyClass != nullptr && classChars != nullptr && *classChars > 0) keyClass[0] = u'\0';
    if (classChars != nullptr) *classChars = 0;
    if (lastWrite != nullptr) GetSystemTimeAsFileTime(lastWrite);
    return kSuccess;
  });
}

extern "C" LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                              LPBYTE data, LPDWORD dataBytes) {
  if (name == nullptr || nameChars == nullptr || reserved != nullptr || (data != nullptr && dataBytes == nullptr))
    return ERROR_INVALID_PARAMETER;
  const auto open = HandleOf(key, "RegEnumValueW");
  if (!open) return ERROR_INVALID_HANDLE;
  if (!Allows(*open, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return RegistryStore::Instance().Read([&](const RegistryKey& tree) -> LONG {
    if (!KeyExists(tree, *open)) return ERROR_KEY_DELETED;
    const auto names = MergedNames(winsim::detail::ExistingKeys(tree, open->root, open->path),
                                   &RegistryKey::values, [](const RegistryValue& value) { return value.name; });
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::u16string& found = names[index];
    const RegistryValue* value = FindValue(tree, *open, found);
    if (*nameChars <= found.size()) return ERROR_MORE_DATA;
    found.copy(name, found.size());
    name[found.size()] = u'\0';
    *nameChars = static_cast<DWORD>(found.size());
    if (type != nullptr) *type = value->type;
    return CopyData(value->data, data, dataBytes);
  });
}
