// The class factory of an in-process server: makes one class's objects and
// keeps the server loaded while LockServer(TRUE) calls are outstanding. The
// objects themselves lock the server (winsim::com::Object with the
// server's ModuleLock), so DllCanUnloadNow is just "lock count is zero".
#pragma once

#include <functional>

#include "objbase.h"
#include "winsim/com/object.h"

namespace winsim::com {

class ClassFactory final : public Object<IClassFactory> {
 public:
  // make: a new object with one reference, or null when it cannot be made.
  // An outer unknown is refused (CLASS_E_NOAGGREGATION).
  ClassFactory(ModuleLock& lock, std::function<IUnknown*()> make) : lock_(lock), make_(std::move(make)) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IUnknown* made = make_();
    if (made == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = made->QueryInterface(riid, object);
    made->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      lock_.Lock();
    else
      lock_.Unlock();
    return S_OK;
  }

 private:
  void* FindInterface(REFIID riid) override {
    return (riid == IID_IUnknown || riid == IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
  }
  ModuleLock& lock_;
  std::function<IUnknown*()> make_;
};

}  // namespace winsim::com
