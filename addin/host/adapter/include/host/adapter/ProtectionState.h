// What an unlock removed, or what is locked now: one truth flag per
// protection target (the active document; or every worksheet of the active
// workbook in index order; or the active sheet), in target order. The caller
// owns it and hands it from the unlocking call to the locking one.
#pragma once

#include <cstddef>
#include <vector>

struct ProtectionState {
  std::vector<bool> flags;

  void Clear() { flags.clear(); }
  bool Empty() const { return flags.empty(); }
  std::size_t Size() const { return flags.size(); }
};
