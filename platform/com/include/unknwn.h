// IUnknown: reference counting and interface discovery, the root of every
// COM interface.
#pragma once

#include "com/guid.h"
#include "com/hresults.h"

#ifndef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#endif
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT
#define STDAPI_(type) extern "C" type

inline constexpr IID IID_IUnknown = WINSIM_OLE_GUID(0x00000000);

#ifndef __IUnknown_INTERFACE_DEFINED__
#define __IUnknown_INTERFACE_DEFINED__
// Callers in other modules reach these three methods by vtable position, so their order is fixed
// and no virtual may come before or between them.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // Protected, so nobody deletes through an interface pointer, and non-virtual, so no destructor
  // slot enters the vtable.
  ~IUnknown() = default;
};
#endif
using LPUNKNOWN = IUnknown*;
