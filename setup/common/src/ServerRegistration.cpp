/*
 * Calls a module's registration entry and frees the module afterwards, so the caller must not
 * reuse the handle; returns 0, -1 for a failed HRESULT, or -2 without a module or entry.
 */
#include "setup/ServerRegistration.h"

#include "win32/module.h"

namespace setup {

int callRegistrationEntry(HMODULE module, const char* entry) {
  if (module == nullptr) return -2;
  using RegistrationEntry = HRESULT (*)();
  auto call = reinterpret_cast<RegistrationEntry>(GetProcAddress(module, entry));
  if (call == nullptr) {
    FreeLibrary(module);
    return -2;
  }
  const HRESULT result = call();
  FreeLibrary(module);
  return FAILED(result) ? -1 : 0;
}

}  // namespace setup
