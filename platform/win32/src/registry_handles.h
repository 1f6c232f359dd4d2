// HKEY values: the predefined roots, and handles that name a (root, path)
// pair. A handle outlives its key: once the key is deleted, calls through the
// handle fail with ERROR_KEY_DELETED.
#pragma once

#include <optional>

#include "registry_tree.h"
#include "win32/registry.h"

namespace winsim::detail {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

struct OpenKey {
  RegistryRoot root = RegistryRoot::LocalMachine;
  std::vector<std::u16string> path;  // below the root
  REGSAM access = KEY_ALL_ACCESS;
  bool predefined = false;
};

// Null when the value is neither a predefined root nor an open handle.
std::optional<OpenKey> FindOpenKey(HKEY key);
HKEY InsertOpenKey(OpenKey key);
bool RemoveOpenKey(HKEY key);

}  // namespace winsim::detail
