// Resource types and names: integers (MAKEINTRESOURCEW) or text, where text
// "#123" stands for the integer and text compares without regard to case.
#pragma once

#include <optional>

#include "win32/types.h"
#include "winsim/resource_table.h"

namespace winsim::resources {

struct ResourceKey {
  std::optional<WORD> id;  // integer key
  const char16_t* text = nullptr;  // text key when no id
};

ResourceKey KeyOf(LPCWSTR nameOrId);

bool MatchesType(const WinsimResourceEntry& entry, const ResourceKey& type);
bool MatchesName(const WinsimResourceEntry& entry, const ResourceKey& name);

}  // namespace winsim::resources
