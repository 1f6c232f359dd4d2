/*
 * Gives access to the thread's resource manager and to the module handle, which is looked up once
 * and then kept.
 */
#include <foundation/ThreadInstanceRegistry.h>

#include "ui/resources/ResourceManager.h"

CResourceManagerImpl<CResourceManagerCorePAVO18>& GetThreadResourceManager() {
  return GetThreadInstanceOf<CResourceManagerImpl<CResourceManagerCorePAVO18>>();
}

HMODULE GetResourceModule() {
  static HMODULE const module = [] {
    HMODULE found = nullptr;
    // Searching by an address inside this code finds its own module even when another program
    // hosts it; the reference count is unchanged, so nothing needs releasing.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&GetResourceModule), &found);
    return found;
  }();
  return module;
}
