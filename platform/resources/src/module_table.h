// Where a module keeps its resources: the table it exports, and the check
// that a resource handle really is one of a known table's entries.
#pragma once

#include "win32/types.h"
#include "winsim/resource_table.h"

namespace winsim::resources {

// The module's own table (never one of its dependencies'), or null when the
// module carries none or the handle is no loaded module.
const WinsimResourceTable* FindModuleTable(HMODULE module);

// The entry behind a resource handle, or null when the handle is not one
// FindResourceW handed out.
const WinsimResourceEntry* EntryFromHandle(const void* handle);

}  // namespace winsim::resources
