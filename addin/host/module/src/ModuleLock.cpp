// The module's one lock count: the add-in objects and LockServer hold it.
#include "host/module/SealAddinCreation.h"

namespace host::module {

winsim::com::ModuleLock& SealAddinModuleLock() {
  static winsim::com::ModuleLock lock;
  return lock;
}

}  // namespace host::module
