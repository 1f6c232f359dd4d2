// Where a key named through a handle lives in the tree. Every root but
// HKEY_CLASSES_ROOT is one hive; HKEY_CLASSES_ROOT is the merged view of
// HKCU\Software\Classes over HKLM\Software\Classes: reads look in the user's
// classes first, new keys go to the machine's (as for an administrator).
#pragma once

#include <string_view>
#include <vector>

#include "registry_handles.h"
#include "registry_tree.h"

namespace winsim::detail {

// Splits "A\B\C" into its names; empty names (doubled or trailing
// separators) are skipped.
std::vector<std::u16string> SplitKeyPath(std::u16string_view subKey);

std::vector<std::u16string> Join(const std::vector<std::u16string>& base, const std::vector<std::u16string>& more);

// The places the key may be, in the order reads look.
std::vector<KeyPath> Candidates(RegistryRoot root, const std::vector<std::u16string>& path);

// The place a new key is created.
KeyPath CreationPath(RegistryRoot root, const std::vector<std::u16string>& path);

// The keys that exist at the candidates, in read order.
std::vector<RegistryKey*> ExistingKeys(const RegistryKey& tree, RegistryRoot root,
                                       const std::vector<std::u16string>& path);

// Whether the key an open handle names still exists (roots always do).
bool KeyExists(const RegistryKey& tree, const OpenKey& key);

}  // namespace winsim::detail
