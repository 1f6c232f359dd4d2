// The class factory of SealAddin. It is a plain static object: kept for the
// life of the process, its references counted only to answer AddRef and
// Release, and it never holds the module itself.
#include "host/module/ClassFactory.h"

#include <atomic>
#include <exception>
#include <new>

#include "foundation/logging/Log.h"
#include "host/module/SealAddinCreation.h"
#include "host/module/SealAddinIds.h"

WL_LOG_SOURCE("PAVO18Module")

namespace host::module {
namespace {

class SealAddinClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  // An aggregate asks its inner object for IUnknown alone: any other
  // interface together with an outer unknown is refused, as COM requires.
  // The object's maker is another library's code: whatever it throws stops
  // here, for the host that called us has no way to take it.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    try {
      const HRESULT hr = CreateSealAddinInstance(outer, iid, out);
      if (FAILED(hr)) {
        *out = nullptr;
        WL_LOG(Error, "the add-in object was not made: 0x%08X", static_cast<unsigned>(hr));
      }
      return hr;
    } catch (const std::bad_alloc&) {
      *out = nullptr;
      WL_LOG(Error, "the add-in object was not made: out of memory");
      return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
      *out = nullptr;
      WL_LOG(Error, "the add-in object was not made: %s", error.what());
      return E_UNEXPECTED;
    } catch (...) {
      *out = nullptr;
      WL_LOG(Error, "the add-in object was not made: an unknown exception");
      return E_UNEXPECTED;
    }
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      SealAddinModuleLock().Lock();
    else
      SealAddinModuleLock().Unlock();
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{0};
};

SealAddinClassFactory& Factory() {
  static SealAddinClassFactory factory;
  return factory;
}

}  // namespace

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid != CLSID_SealAddin) return CLASS_E_CLASSNOTAVAILABLE;
  return Factory().QueryInterface(iid, out);
}

HRESULT CanUnloadNow() { return SealAddinModuleLock().Count() == 0 ? S_OK : S_FALSE; }

}  // namespace host::module
