// The registry file shared by every process of the simulated machine. Each
// operation holds an flock() on "registry.lock" (shared to read, exclusive to
// change), re-reads "registry.txt" when another process changed it, and
// replaces it atomically after a change.
#pragma once

#include <functional>

#include "registry_tree.h"
#include "win32/types.h"

namespace winsim::detail {

class RegistryStore {
 public:
  static RegistryStore& Instance();

  // `read` sees the current tree; its answer is the operation's result.
  LONG Read(const std::function<LONG(const RegistryKey& root)>& read);
  // `change` may alter the tree and sets `changed` when it did; the file is
  // rewritten only then.
  LONG Write(const std::function<LONG(RegistryKey& root, bool& changed)>& change);
};

}  // namespace winsim::detail
