// Activation through the registry: ProgID -> CLSID -> InprocServer32 ->
// the server's DllGetClassObject -> its class factory.
#include "apartment.h"
#include "call_log.h"
#include "guid_text.h"
#include "log.h"
#include "objbase.h"
#include "win32/module.h"
#include "registry_text.h"
#include "winsim/machine.h"

namespace {

using winsim::Utf16ToUtf8;
using winsim::com::detail::GuidText;
using winsim::com::detail::Log;
using winsim::com::detail::ReadString;
using winsim::com::detail::Record;

// Writes clsid only on success. For a ProgID A.B it reads A.B\CLSID, and failing that A.B\CurVer,
// say A.B.2, then A.B.2\CLSID. A CurVer under A.B.2 is not followed.
HRESULT FindClsid(std::u16string_view progId, CLSID& clsid) {
  const std::u16string id(progId);
  auto text = ReadString(HKEY_CLASSES_ROOT, id + u"\\CLSID");
  if (!text) {
    // One step through the version-independent ProgID's current version.
    if (const auto current = ReadString(HKEY_CLASSES_ROOT, id + u"\\CurVer"))
      text = ReadString(HKEY_CLASSES_ROOT, *current + u"\\CLSID");
  }
  if (!text) return CO_E_CLASSSTRING;
  // Malformed text ends the lookup: CurVer is tried only when the first read gives nothing.
  const auto parsed = winsim::com::detail::ParseGuid(*text);
  if (!parsed) {
    Log().warn("ProgID {} names a malformed CLSID {}", Utf16ToUtf8(id), Utf16ToUtf8(*text));
    return CO_E_CLASSSTRING;
  }
  clsid = *parsed;
  return S_OK;
}

// The shared path of CoGetClassObject and CoCreateInstance. The early failures leave object
// unwritten, so both callers set their pointer to null first.
HRESULT GetClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** object) {
  if (!winsim::com::detail::ThreadInitialized()) return CO_E_NOTINITIALIZED;
  if (clsid == CLSID_StdGlobalInterfaceTable) {
    Log().warn("the global interface table is not modelled");
    return E_NOTIMPL;
  }
  // A bit test, not equality: a mask that combines several contexts passes as long as the
  // in-process bit is among them.
  if ((context & CLSCTX_INPROC_SERVER) == 0) {
    Log().warn("class context {:#x} is not modelled: only in-process servers are", context);
    return REGDB_E_CLASSNOTREG;
  }
  const std::u16string key = u"CLSID\\" + GuidText(clsid) + u"\\InprocServer32";
  const auto path = ReadString(HKEY_CLASSES_ROOT, key);
  if (!path) return REGDB_E_CLASSNOTREG;
  // Read for the debug line only; the value changes nothing about how the server is loaded or
  // called.
  const auto threading = ReadString(HKEY_CLASSES_ROOT, key, u"ThreadingModel");
  Log().debug("{}: ThreadingModel {}", Utf16ToUtf8(GuidText(clsid)), threading ? Utf16ToUtf8(*threading) : "(none)");
  HRESULT failure = S_OK;
  HMODULE module = winsim::com::detail::ServerModule(*path, failure);
  if (module == nullptr) return failure;
  auto entry = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
  if (entry == nullptr) {
    Log().warn("{} exports no DllGetClassObject", Utf16ToUtf8(*path));
    return CO_E_ERRORINDLL;
  }
  return entry(clsid, riid, object);
}

}  // namespace

// A null argument returns before Record, so it never reaches the call log. An injected fault is
// answered before the registry is read and leaves clsid unwritten.
extern "C" HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  const std::string argument = Utf16ToUtf8(progId);
  if (const auto fault = winsim::com::detail::Fault("CLSIDFromProgID")) return Record("CLSIDFromProgID", argument, *fault);
  return Record("CLSIDFromProgID", argument, FindClsid(progId, *clsid));
}

// GUID text is tried first, anything else is looked up as a ProgID. This goes straight to
// FindClsid, so it neither logs a call nor uses up a CLSIDFromProgID fault.
extern "C" HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  if (const auto parsed = winsim::com::detail::ParseGuid(text)) {
    *clsid = *parsed;
    return S_OK;
  }
  return FindClsid(text, *clsid);
}

extern "C" HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  const std::string argument = Utf16ToUtf8(GuidText(clsid));
  if (const auto fault = winsim::com::detail::Fault("CoGetClassObject")) return Record("CoGetClassObject", argument, *fault);
  return Record("CoGetClassObject", argument, GetClassObject(clsid, context, riid, object));
}

extern "C" HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  const std::string argument = Utf16ToUtf8(GuidText(clsid));
  if (const auto fault = winsim::com::detail::Fault("CoCreateInstance")) return Record("CoCreateInstance", argument, *fault);
  // Uses the internal GetClassObject, so one activation makes one CoCreateInstance log entry and
  // does not count towards a CoGetClassObject fault.
  IClassFactory* factory = nullptr;
  HRESULT hr = GetClassObject(clsid, context, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (SUCCEEDED(hr)) {
    // outer is passed on unchecked, leaving it to the factory to accept or refuse aggregation. The
    // factory reference is released whether or not creation succeeded.
    hr = factory->CreateInstance(outer, riid, object);
    factory->Release();
  }
  if (FAILED(hr)) Log().info("CoCreateInstance({}) failed with {:#010x}", argument, static_cast<unsigned>(hr));
  return Record("CoCreateInstance", argument, hr);
}
