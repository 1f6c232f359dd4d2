// Stands in for the add-in object's maker while its library is not part of
// the build: the module registers and unregisters, and the class factory
// answers that it cannot make the class.
#include "foundation/logging/Log.h"
#include "host/module/SealAddinCreation.h"

WL_LOG_SOURCE("PAVO18Module")

HRESULT CreateSealAddinInstance(IUnknown*, REFIID, void** out) {
  if (out != nullptr) *out = nullptr;
  WL_LOG(Error, "this build of the module carries no add-in object");
  return CLASS_E_CLASSNOTAVAILABLE;
}
