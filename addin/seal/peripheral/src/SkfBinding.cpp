/*
 * Swaps the loaded key library and fills the table by name. Names and SkfEntry values come from
 * one macro list, so an index means the same function in both.
 */
#include "SkfBinding.h"

namespace {

constexpr const char* kEntryNames[] = {
#define SKF_ENTRY_TEXT(name) #name,
    SKF_ENTRY_NAMES(SKF_ENTRY_TEXT)
#undef SKF_ENTRY_TEXT
};
static_assert(std::size(kEntryNames) == kSkfEntryCount);

}  // namespace

std::uint32_t LoadSkfLibrary(SkfFunctionTable& table, const std::u16string& library) {
  if (table.library != nullptr) FreeLibrary(table.library);
  // Clears pointers into the unloaded module before the new load can fail.
  table = SkfFunctionTable{};
  table.library = LoadLibraryW(library.c_str());
  if (table.library == nullptr) return kSkfLibraryNotLoaded;
  return BindSkfApi(table.library, table);
}

std::uint32_t BindSkfApi(HMODULE library, SkfFunctionTable& table) {
  for (std::size_t i = 0; i < std::size(kEntryNames); ++i) {
    table.entries[i] = GetProcAddress(library, kEntryNames[i]);
    if (table.entries[i] == nullptr) return kSkfEntryMissing;
  }
  return 0;
}
