#include "common/add_in_objects.h"

#include "common/variant_arguments.h"
#include "office/host/member_call.h"
#include "winsim/com/dispatch_table.h"

namespace winsim::office::common {
namespace {

using com::Arguments;
using com::DispatchObject;
using com::Ptr;

HRESULT TextResult(HRESULT hr, BSTR text, VARIANT& result) {
  if (SUCCEEDED(hr)) {
    result.vt = VT_BSTR;
    result.bstrVal = text;
  }
  return hr;
}

class ComAddIn final : public DispatchObject<COMAddIn> {
 public:
  explicit ComAddIn(std::u16string progId) : DispatchObject(u"Office.COMAddIn"), progId_(std::move(progId)) {
    Table().Get(u"ProgId", 1, [this](Arguments&, VARIANT& result) {
      BSTR text = nullptr;
      return TextResult(get_ProgId(&text), text, result);
    });
  }
  HRESULT STDMETHODCALLTYPE get_ProgId(BSTR* out) override {
    return Member("Office.COMAddIn.ProgId", {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = NewText(progId_);
      return S_OK;
    });
  }

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_COMAddIn) return static_cast<COMAddIn*>(this);
    return nullptr;
  }
  std::u16string progId_;
};

class RibbonControl final : public DispatchObject<IRibbonControl> {
 public:
  RibbonControl(std::u16string id, std::u16string tag, IDispatch* context)
      : DispatchObject(u"Office.IRibbonControl"), id_(std::move(id)), tag_(std::move(tag)), context_(context) {
    Table()
        .Get(u"Id", 1,
             [this](Arguments&, VARIANT& result) {
               BSTR text = nullptr;
               return TextResult(get_Id(&text), text, result);
             })
        .Get(u"Context", 2,
             [this](Arguments&, VARIANT& result) {
               IDispatch* context = nullptr;
               const HRESULT hr = get_Context(&context);
               if (SUCCEEDED(hr)) {
                 result.vt = VT_DISPATCH;
                 result.pdispVal = context;
               }
               return hr;
             })
        .Get(u"Tag", 3, [this](Arguments&, VARIANT& result) {
          BSTR text = nullptr;
          return TextResult(get_Tag(&text), text, result);
        });
  }
  HRESULT STDMETHODCALLTYPE get_Id(BSTR* out) override {
    return Member("Office.IRibbonControl.Id", {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = NewText(id_);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Context(IDispatch** out) override {
    return Member("Office.IRibbonControl.Context", {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = context_.Get();
      if (*out != nullptr) (*out)->AddRef();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Tag(BSTR* out) override {
    return Member("Office.IRibbonControl.Tag", {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = NewText(tag_);
      return S_OK;
    });
  }

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IRibbonControl) return static_cast<IRibbonControl*>(this);
    return nullptr;
  }
  std::u16string id_;
  std::u16string tag_;
  Ptr<IDispatch> context_;
};

}  // namespace

COMAddIn* CreateComAddIn(std::u16string progId) { return new ComAddIn(std::move(progId)); }

IRibbonControl* CreateRibbonControl(std::u16string id, std::u16string tag, IDispatch* context) {
  return new RibbonControl(std::move(id), std::move(tag), context);
}

}  // namespace winsim::office::common
