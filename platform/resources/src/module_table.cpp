#include "module_table.h"

#include <dlfcn.h>
#include <link.h>

#include <mutex>
#include <vector>

#include "log.h"

namespace winsim::resources {
namespace {

void* ProgramHandle() {
  static void* const handle = dlopen(nullptr, RTLD_NOW);
  return handle;
}

// Tables found so far; their entries are the only valid resource handles.
struct KnownTables {
  std::mutex mutex;
  std::vector<const WinsimResourceTable*> tables;
};

KnownTables& Known() {
  static auto* known = new KnownTables();  // outlives modules unloading at exit
  return *known;
}

void Remember(const WinsimResourceTable* table) {
  KnownTables& known = Known();
  std::lock_guard lock(known.mutex);
  for (const auto* seen : known.tables)
    if (seen == table) return;
  known.tables.push_back(table);
}

}  // namespace

const WinsimResourceTable* FindModuleTable(HMODULE module) {
  void* handle = module == nullptr ? ProgramHandle() : static_cast<void*>(module);
  link_map* wanted = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &wanted) != 0 || wanted == nullptr) {
    Log().warn("FindResource: {} is not a loaded module", static_cast<const void*>(module));
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(handle, kWinsimResourceTableSymbol);
  if (symbol == nullptr) return nullptr;
  // dlsym also searches the module's dependencies: only the module's own
  // table counts.
  Dl_info info{};
  link_map* owner = nullptr;
  if (dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner != wanted)
    return nullptr;
  const auto* table = static_cast<const WinsimResourceTable*>(symbol);
  if (table->magic != kWinsimResourceMagic) {
    Log().error("FindResource: the resource table of module {} is damaged", static_cast<const void*>(module));
    return nullptr;
  }
  Remember(table);
  return table;
}

const WinsimResourceEntry* EntryFromHandle(const void* handle) {
  if (handle == nullptr) return nullptr;
  KnownTables& known = Known();
  std::lock_guard lock(known.mutex);
  for (const auto* table : known.tables) {
    const WinsimResourceEntry* first = table->entries;
    const WinsimResourceEntry* end = first + table->count;
    for (const WinsimResourceEntry* entry = first; entry != end; ++entry)
      if (static_cast<const void*>(entry) == handle) return entry;
  }
  return nullptr;
}

}  // namespace winsim::resources
