// COM activation: apartments, class factories, CoCreateInstance through the
// registry, unloading of in-process servers, GUID text and task memory.
#pragma once

#include "oaidl.h"
#include "objidl.h"

enum CLSCTX : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
  CLSCTX_ALL = 0x17,
  CLSCTX_SERVER = 0x15,
};

enum COINIT : DWORD {
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_MULTITHREADED = 0x0,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8,
};

inline constexpr IID IID_IClassFactory = WINSIM_OLE_GUID(0x00000001);
// The global interface table: a stub here (E_NOTIMPL, logged).
inline constexpr CLSID CLSID_StdGlobalInterfaceTable = WINSIM_OLE_GUID(0x00000323);
inline constexpr IID IID_IGlobalInterfaceTable = WINSIM_OLE_GUID(0x00000146);

struct IClassFactory : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The entries an in-process server exports.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFunction = HRESULT (*)();

extern "C" {

// Per thread: S_OK the first time, S_FALSE again; each call wants its
// CoUninitialize. Activation on a thread that has not called it answers
// CO_E_NOTINITIALIZED.
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
HRESULT CoInitialize(void* reserved);
// The last CoUninitialize of the process frees every server COM loaded.
void CoUninitialize();

// HKCR\<ProgID>\CLSID, else one step through HKCR\<ProgID>\CurVer; an
// unknown ProgID answers CO_E_CLASSSTRING.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// "{...}" text, else a ProgID; CO_E_CLASSSTRING when neither.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; answers the
// characters written with the terminator (39), or 0 when they do not fit.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferChars);
// The same text in CoTaskMemAlloc memory.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);

// A random (version 4) GUID; tests can queue fixed ones.
HRESULT CoCreateGuid(GUID* guid);

void* CoTaskMemAlloc(SIZE_T bytes);
void* CoTaskMemRealloc(void* block, SIZE_T bytes);
void CoTaskMemFree(void* block);

// HKCR\CLSID\{...}\InprocServer32 names the server; it is loaded once per
// path and asked DllGetClassObject. REGDB_E_CLASSNOTREG (no key),
// CO_E_DLLNOTFOUND (no load), CO_E_ERRORINDLL (no entry); the server's own
// answers pass through. Only CLSCTX_INPROC_SERVER is modelled.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
// Asks each server COM loaded whether it may go (DllCanUnloadNow) and frees
// those that answer S_OK.
void CoFreeUnusedLibraries();
void CoFreeUnusedLibrariesEx(DWORD unloadDelay, DWORD reserved);

}  // extern "C"
