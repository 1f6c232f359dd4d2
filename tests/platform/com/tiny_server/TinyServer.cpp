// The tiny in-process server: one class with a dual interface, one
// outgoing event interface and the four server entries, registered through
// its REGISTRY script and its type-library file, as a real add-in is.
#include "TinyServer.h"

#include <string>

#include "win32/module.h"
#include "win32/resources.h"
#include "winsim/com/class_factory.h"
#include "winsim/com/connection_points.h"
#include "winsim/com/dispatch_table.h"
#include "winsim/com/guard.h"
#include "winsim/com/registrar.h"

// C linkage keeps the entry names unmangled, so GetProcAddress can find them by their plain text.
// Default visibility keeps them exported even when the build hides symbols.
#define TINY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace winsim::com;

// Shared by the Tiny objects and the class factory; DllCanUnloadNow lets the module go only when
// its count is zero.
ModuleLock g_lock;

// Direct calls through ITiny and calls by name through the dispatch table work on the same state,
// mostly through the same methods. ITiny is the base used whenever a single IUnknown or IDispatch
// pointer is needed.
class Tiny final : public DispatchObject<ITiny, IConnectionPointContainer, ISupportErrorInfo> {
 public:
  Tiny() : DispatchObject(u"TinyServer.Tiny", &g_lock), points_(static_cast<ITiny*>(this), this, u"TinyServer.Tiny") {
    points_.AddPoint(DIID__ITinyEvents);
    // The ids here are what callers by name end up using. Both halves of Caption share id 2, and
    // the kind of call picks the getter or the setter.
    Table()
        .Method(u"Add", 1, {In(u"a", VT_I4), Optional(u"b")},
                [this](Arguments& args, VARIANT& result) {
                  LONG sum = 0;
                  const HRESULT hr = Add(args[0].lVal, args[1], &sum);
                  // The result is set only on success, because Add leaves sum untouched when it
                  // fails.
                  if (SUCCEEDED(hr)) SetResult(result, sum);
                  return hr;
                })
        .Get(u"Caption", 2,
             [this](Arguments&, VARIANT& result) {
               // Reads the field directly and not through get_Caption, so there is no temporary
               // BSTR to free.
               SetResult(result, std::u16string_view(caption_));
               return S_OK;
             })
        .Put(u"Caption", 2, In(u"text", VT_BSTR),
             [this](Arguments& args, VARIANT&) { return put_Caption(args[0].bstrVal); })
        .Method(u"Close", 3, {In(u"cancel", VT_BYREF | VT_BOOL)},
                [this](Arguments& args, VARIANT&) { return Close(args[0].pboolVal); })
        .Method(u"Fail", 4, {}, [this](Arguments&, VARIANT&) { return Fail(); });
    // Type information is optional: if the library is not registered or lacks the interface,
    // construction still succeeds and calls by name go through the table alone.
    ITypeLib* library = nullptr;
    if (SUCCEEDED(LoadRegTypeLib(LIBID_TinyServerLib, 1, 0, 0, &library))) {
      ITypeInfo* info = nullptr;
      if (SUCCEEDED(library->GetTypeInfoOfGuid(IID_ITiny, &info))) {
        Table().SetTypeInfo(info);
        info->Release();
      }
      library->Release();
    }
  }
  ~Tiny() override { points_.UnadviseAll(); }

  HRESULT STDMETHODCALLTYPE Add(LONG a, VARIANT b, LONG* sum) override {
    if (sum == nullptr) return E_POINTER;
    LONG second = 0;
    // VT_ERROR with DISP_E_PARAMNOTFOUND is how COM marks an omitted optional argument, which
    // counts as 0 here. Any other VT_ERROR goes on to the conversion.
    if (!(b.vt == VT_ERROR && b.scode == DISP_E_PARAMNOTFOUND)) {
      VARIANT coerced;
      VariantInit(&coerced);
      // Converts into a separate VARIANT so the caller's b stays unchanged. Text such as " 2 "
      // becomes 2, and a VT_I4 result owns nothing that needs clearing.
      if (FAILED(VariantChangeType(&coerced, &b, 0, VT_I4))) return ReportError(E_INVALIDARG, u"TinyServer", u"b is no number");
      second = coerced.lVal;
    }
    *sum = a + second;
    return S_OK;
  }
  // The caller owns the returned string and frees it with SysFreeString.
  HRESULT STDMETHODCALLTYPE get_Caption(BSTR* text) override {
    if (text == nullptr) return E_POINTER;
    *text = SysAllocStringLen(caption_.data(), static_cast<UINT>(caption_.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Caption(BSTR text) override {
    // A null BSTR means empty text, and SysStringLen gives 0 for it. Taking the length from the
    // BSTR keeps embedded nulls.
    caption_.assign(text == nullptr ? u"" : text, SysStringLen(text));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close(VARIANT_BOOL* cancel) override {
    if (cancel == nullptr) return E_POINTER;
    // Arguments stand in declared order, source first. The VARIANTs only borrow the object and the
    // flag: no AddRef is made, so clearing args[0] would release a reference nobody took.
    VARIANT args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = static_cast<ITiny*>(this);
    VariantInit(&args[1]);
    args[1].vt = VT_BYREF | VT_BOOL;
    // The caller's own pointer goes to the sinks, so what one sink writes is seen by the next and
    // by the caller without copying back.
    args[1].pboolVal = cancel;
    points_.Fire(DIID__ITinyEvents, 1, args);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Fail() override {
    return Guard(u"TinyServer", []() -> HRESULT {
      // The info is reported, taken out of the thread's slot and thrown with the code. Guard then
      // turns the exception back into the HRESULT and error info a COM caller expects.
      ReportError(kTinyFailure, u"TinyServer", u"the tiny server always fails here", IID_ITiny);
      IErrorInfo* info = nullptr;
      GetErrorInfo(0, &info);
      throw _com_error(kTinyFailure, info);
    });
  }

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    return points_.EnumConnectionPoints(points);
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    return points_.FindConnectionPoint(riid, point);
  }
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override { return riid == IID_ITiny ? S_OK : S_FALSE; }

 private:
  // Each cast selects the right base subobject before the pointer becomes void*. IUnknown must
  // give the same pointer every time, since COM compares it for identity. Null means the interface
  // is not supported.
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITiny) return static_cast<ITiny*>(this);
    if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
  }

  ConnectionPoints points_;
  std::u16string caption_ = u"tiny";
};

// Looks the module up by an address inside it, because a null name would give the host program.
// The flag leaves the reference count alone, so no FreeLibrary is owed.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

std::u16string OwnPath() {
  char16_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(OwnModule(), path, MAX_PATH);
  return std::u16string(path, length);
}

// Swaps the extension, so a module ending in TinyServer.dll expects TinyServer.tlb in the same
// directory.
std::u16string TypeLibPath() {
  std::u16string path = OwnPath();
  return path.substr(0, path.find_last_of(u'.')) + u".tlb";
}

HRESULT RunScript(RegistrarMode mode) {
  HMODULE module = OwnModule();
  // The number and type name must match the resource built into the module.
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(106), u"REGISTRY");
  if (found == nullptr) return E_FAIL;
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  // Resource bytes have no terminator, so the length comes from SizeofResource. The final false
  // selects machine-wide registration.
  return RunRegistrarScriptUtf8(std::string_view(bytes, SizeofResource(module, found)), {{u"MODULE", OwnPath()}}, mode, false);
}

}  // namespace

TINY_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_Tiny) return CLASS_E_CLASSNOTAVAILABLE;
  // The cast goes through ITiny because Tiny has several IUnknown bases and a direct cast would be
  // ambiguous.
  auto* factory = new ClassFactory(g_lock, [] { return static_cast<IUnknown*>(static_cast<ITiny*>(new Tiny())); });
  const HRESULT hr = factory->QueryInterface(riid, object);
  // Drops the creation reference. If QueryInterface succeeded, the caller's reference keeps the
  // factory alive; otherwise it is destroyed here.
  factory->Release();
  return hr;
}

TINY_EXPORT HRESULT DllCanUnloadNow() { return g_lock.Count() == 0 ? S_OK : S_FALSE; }

TINY_EXPORT HRESULT DllRegisterServer() {
  HRESULT hr = RunScript(RegistrarMode::Register);
  if (FAILED(hr)) return hr;
  ITypeLib* library = nullptr;
  const std::u16string path = TypeLibPath();
  hr = LoadTypeLib(path.c_str(), &library);
  // A library that cannot be loaded is reported as SELFREG_E_TYPELIB, while a failure to register
  // it keeps its own code.
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  hr = RegisterTypeLib(library, path.c_str(), nullptr);
  library->Release();
  return hr;
}

// Both steps run even if the first fails. A script failure takes precedence, and
// TYPE_E_REGISTRYACCESS from the type library counts as success.
TINY_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT unregistered = UnRegisterTypeLib(LIBID_TinyServerLib, 1, 0, 0, SYS_WIN32);
  const HRESULT hr = RunScript(RegistrarMode::Unregister);
  return FAILED(hr) ? hr : unregistered == TYPE_E_REGISTRYACCESS ? S_OK : unregistered;
}
