// The five entries PAVO18.ocx exports. The hosts, the setup programs and
// regsvr32 call them across a module boundary: nothing thrown inside may
// leave, each answers an HRESULT.
#include <exception>

#include "foundation/logging/Log.h"
#include "host/module/ClassFactory.h"
#include "host/module/Registration.h"

WL_LOG_SOURCE("PAVO18Module")

#define PAVO18_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// Runs body and passes its HRESULT through. The try block returns on success, so the line after
// the handlers is reached only once something was thrown and logged under name, and the caller
// then sees E_UNEXPECTED.
template <class Body>
HRESULT Entry(const char* name, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    WL_LOG(Error, "%s: %s", name, error.what());
  } catch (...) {
    WL_LOG(Error, "%s: an unknown exception", name);
  }
  return E_UNEXPECTED;
}

}  // namespace

PAVO18_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return Entry("DllGetClassObject", [&] { return host::module::GetClassObject(clsid, iid, out); });
}

PAVO18_ENTRY HRESULT DllCanUnloadNow() { return host::module::CanUnloadNow(); }

// The scope comes from a process-wide flag, not from an argument: it is the machine unless an
// earlier DllInstall in this process was given "user". DllUnregisterServer reads the same flag.
PAVO18_ENTRY HRESULT DllRegisterServer() {
  return Entry("DllRegisterServer", [] {
    return host::module::RegisterServer(host::module::OwnModule(), host::module::CurrentScope());
  });
}

PAVO18_ENTRY HRESULT DllUnregisterServer() {
  return Entry("DllUnregisterServer", [] {
    return host::module::UnregisterServer(host::module::OwnModule(), host::module::CurrentScope());
  });
}

// The command line goes on unread; InstallServer accepts null for it.
PAVO18_ENTRY HRESULT DllInstall(BOOL install, LPCWSTR commandLine) {
  return Entry("DllInstall", [&] { return host::module::InstallServer(host::module::OwnModule(), install, commandLine); });
}
