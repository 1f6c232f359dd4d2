// The class factory of SealAddin, as DllGetClassObject hands it out: one
// per process, made on first request and kept. It does not hold the module
// (the objects it makes and LockServer do), so DllCanUnloadNow can say yes
// while a host still keeps the factory.
#pragma once

#include "ole2.h"

namespace host::module {

// The factory for CLSID_SealAddin's interface iid; CLASS_E_CLASSNOTAVAILABLE
// for any other class.
HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);

// S_OK when no add-in object and no LockServer lock is left.
HRESULT CanUnloadNow();

}  // namespace host::module
