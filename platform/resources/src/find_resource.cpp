// FindResource and friends over the module's generated table.
#include <dlfcn.h>

#include "entry_log.h"
#include "log.h"
#include "module_table.h"
#include "resource_names.h"
#include "win32/kernel.h"
#include "win32/resources.h"

namespace {

using namespace winsim::resources;

constexpr DWORD kErrorResourceDataNotFound = 1812;  // the module carries no resources
constexpr DWORD kErrorResourceLangNotFound = 1815;

HRSRC Find(HMODULE module, LPCWSTR type, LPCWSTR name, std::optional<WORD> language) {
  if (type == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const WinsimResourceTable* table = FindModuleTable(module);
  if (table == nullptr) {
    SetLastError(kErrorResourceDataNotFound);
    return nullptr;
  }
  const ResourceKey typeKey = KeyOf(type);
  const ResourceKey nameKey = KeyOf(name);
  bool typeSeen = false;
  bool nameSeen = false;
  for (std::uint32_t i = 0; i < table->count; ++i) {
    const WinsimResourceEntry& entry = table->entries[i];
    if (!MatchesType(entry, typeKey)) continue;
    typeSeen = true;
    if (!MatchesName(entry, nameKey)) continue;
    nameSeen = true;
    if (language && *language != LANG_NEUTRAL && entry.language != *language) continue;
    return reinterpret_cast<HRSRC>(const_cast<WinsimResourceEntry*>(&entry));
  }
  SetLastError(!typeSeen   ? ERROR_RESOURCE_TYPE_NOT_FOUND
               : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                           : kErrorResourceLangNotFound);
  return nullptr;
}

const WinsimResourceEntry* Entry(const void* handle, const char* caller) {
  const WinsimResourceEntry* entry = EntryFromHandle(handle);
  if (entry == nullptr) {
    if (handle != nullptr) Log().warn("{}: {} is not a resource handle", caller, handle);
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return entry;
}

}  // namespace

extern "C" HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return LoggedEntry("FindResourceW", name, [&] { return Find(module, type, name, std::nullopt); });
}

extern "C" HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return LoggedEntry("FindResourceExW", name, [&] { return Find(module, type, name, language); });
}

extern "C" HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  // The loaded form is the entry itself: the bytes never move.
  const WinsimResourceEntry* entry = Entry(resource, "LoadResource");
  return entry == nullptr ? nullptr : reinterpret_cast<HGLOBAL>(resource);
}

extern "C" LPVOID LockResource(HGLOBAL loaded) {
  const WinsimResourceEntry* entry = Entry(loaded, "LockResource");
  return entry == nullptr ? nullptr : const_cast<unsigned char*>(entry->data);
}

extern "C" DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const WinsimResourceEntry* entry = Entry(resource, "SizeofResource");
  return entry == nullptr ? 0 : entry->size;
}

extern "C" BOOL FreeResource(HGLOBAL loaded) { return FALSE; }
