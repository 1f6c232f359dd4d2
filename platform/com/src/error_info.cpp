// Error info: the object CreateErrorInfo makes, and the one slot per thread
// that SetErrorInfo fills and GetErrorInfo empties.
#include <string>

#include "oleauto.h"
#include "winsim/com/object.h"

namespace {

BSTR Copy(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// Holds an error's fields for both sides: the maker fills them through ICreateErrorInfo, the
// reader fetches them through IErrorInfo. A field that was never set reads as GUID_NULL, empty
// text or 0.
class ErrorInfo final : public winsim::com::Object<IErrorInfo, ICreateErrorInfo> {
 public:
  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override { return Out(guid, guid_); }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return OutText(source, source_); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override { return OutText(description, description_); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override { return OutText(helpFile, helpFile_); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override { return Out(helpContext, helpContext_); }

  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) override { return Set(source_, source); }
  HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) override { return Set(description_, description); }
  HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) override { return Set(helpFile_, helpFile); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) override {
    helpContext_ = helpContext;
    return S_OK;
  }

 private:
  // IUnknown is answered with the IErrorInfo base each time, so that two queries for it compare
  // equal. The casts matter because the two bases lie at different addresses.
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) return static_cast<IErrorInfo*>(this);
    if (riid == IID_ICreateErrorInfo) return static_cast<ICreateErrorInfo*>(this);
    return nullptr;
  }
  template <class T>
  static HRESULT Out(T* out, const T& value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }
  // The text is copied into a new BSTR, so the caller frees it with SysFreeString and the object
  // keeps its own.
  static HRESULT OutText(BSTR* out, const std::u16string& value) {
    if (out == nullptr) return E_POINTER;
    *out = Copy(value);
    return S_OK;
  }
  // A null text is stored as empty, because assigning a null pointer to the string would be
  // undefined.
  static HRESULT Set(std::u16string& field, LPOLESTR text) {
    field = text == nullptr ? u"" : text;
    return S_OK;
  }

  GUID guid_ = GUID_NULL;
  std::u16string source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

// The thread's slot; what is left in it goes with the thread.
struct Slot {
  // The slot owns one reference to this object, or holds null when no error is pending.
  IErrorInfo* info = nullptr;
  ~Slot() {
    if (info != nullptr) info->Release();
  }
};
thread_local Slot t_slot;

}  // namespace

extern "C" HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
  if (info == nullptr) return E_INVALIDARG;
  *info = new ErrorInfo();
  return S_OK;
}

// Null clears the slot. AddRef comes before the old object's Release, so setting the object
// already in the slot cannot destroy it on the way.
extern "C" HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  if (info != nullptr) info->AddRef();
  IErrorInfo* old = t_slot.info;
  t_slot.info = info;
  if (old != nullptr) old->Release();
  return S_OK;
}

// Hands the slot's own reference to the caller, hence no AddRef here and a Release owed by the
// caller. A second call in a row gives null and S_FALSE.
extern "C" HRESULT GetErrorInfo(ULONG, IErrorInfo** info) {
  if (info == nullptr) return E_INVALIDARG;
  *info = t_slot.info;
  t_slot.info = nullptr;
  return *info == nullptr ? S_FALSE : S_OK;
}
