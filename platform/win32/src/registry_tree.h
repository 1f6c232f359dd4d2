// The registry held in memory: keys with case-preserved names, found without
// regard to case, with their values. Children are kept in the order of their
// upper-cased names, which is also the enumeration order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace winsim::detail {

struct RegistryValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegistryKey {
  std::u16string name;
  std::map<std::u16string, std::unique_ptr<RegistryKey>> subkeys;  // by upper-cased name
  std::map<std::u16string, RegistryValue> values;                  // by upper-cased name

  RegistryKey* Subkey(std::u16string_view child) const;
  RegistryKey& EnsureSubkey(std::u16string_view child, bool* created = nullptr);
  bool RemoveSubkey(std::u16string_view child);
  const RegistryValue* Value(std::u16string_view valueName) const;
  void SetValue(RegistryValue value);
  bool RemoveValue(std::u16string_view valueName);
};

using KeyPath = std::vector<std::u16string>;  // hive name first: "HKEY_LOCAL_MACHINE", ...

// The key at `path` below `root`, or null.
RegistryKey* FindKey(const RegistryKey& root, const KeyPath& path);

// The hives every registry has, created when missing.
void EnsureHives(RegistryKey& root);

}  // namespace winsim::detail
