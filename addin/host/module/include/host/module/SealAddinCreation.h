// The seam between the COM module and the add-in object: the module's class
// factory makes the object through CreateSealAddinInstance, which the
// add-in object's library defines; the object holds the module's lock while
// it lives, so DllCanUnloadNow answers S_FALSE until the last one is gone.
#pragma once

#include "ole2.h"
#include "winsim/com/object.h"

namespace host::module {

// The module's count of live objects and LockServer locks.
winsim::com::ModuleLock& SealAddinModuleLock();

}  // namespace host::module

// Makes one add-in object and answers its interface iid in *out. outer is
// the controlling unknown when the object is made inside an aggregate (the
// factory passes it only with iid IUnknown). Answers an HRESULT: no C++
// exception may leave it (the factory catches one anyway and logs it).
HRESULT CreateSealAddinInstance(IUnknown* outer, REFIID iid, void** out);
