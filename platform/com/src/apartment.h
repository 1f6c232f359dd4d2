// Which threads called CoInitializeEx, and the in-process servers COM loaded
// (once per path), freed by CoFreeUnusedLibraries and the last
// CoUninitialize.
#pragma once

#include <string>

#include "win32/types.h"

namespace winsim::com::detail {

bool ThreadInitialized();

// The loaded server at this path (loading it the first time), or null with
// the HRESULT of the failure.
HMODULE ServerModule(const std::u16string& path, HRESULT& failure);

void FreeUnusedServers();
void FreeAllServers();

}  // namespace winsim::com::detail
