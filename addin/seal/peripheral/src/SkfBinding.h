// The key library of the kind handled last: loaded by its full path from the
// install folder, with all 78 SKF entry points bound in GM/T 0016 order.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "skf/SkfEntryNames.h"
#include "skf/skfapi.h"

enum class SkfEntry : int {
#define SKF_ENTRY_ENUMERATOR(name) name,
  SKF_ENTRY_NAMES(SKF_ENTRY_ENUMERATOR)
#undef SKF_ENTRY_ENUMERATOR
};

inline constexpr std::uint32_t kSkfLibraryNotLoaded = 0xA009;
inline constexpr std::uint32_t kSkfEntryMissing = 0xA013;

struct SkfFunctionTable {
  std::array<FARPROC, kSkfEntryCount> entries{};
  HMODULE library = nullptr;

  template <typename Function>
  Function Get(SkfEntry entry) const {
    return reinterpret_cast<Function>(entries[static_cast<std::size_t>(entry)]);
  }
};

// Unloads the library loaded before, then loads this one: 0xA009 when it
// cannot be loaded, else the result of BindSkfApi.
std::uint32_t LoadSkfLibrary(SkfFunctionTable& table, const std::u16string& library);
// 0 when all 78 names are bound; 0xA013 at the first one missing.
std::uint32_t BindSkfApi(HMODULE library, SkfFunctionTable& table);
