// ISealAddin by name: the dispatch table the ribbon's callbacks reach,
// built from the module's member list so that names, DISPIDs and the type
// library never drift apart. Each entry calls the vtable method and hands
// its out parameter back as the result. Also the members that only answer.
#include "AddinGuard.h"
#include "host/addin/SealAddin.h"
#include "host/module/SealAddinMethods.h"

using host::module::kSealAddinMethods;
using winsim::com::Arguments;
using winsim::com::Param;
using winsim::com::SetResult;

namespace {

// The out value of a call that answered it, as the dispatch result.
void SetBoolResult(VARIANT& result, VARIANT_BOOL value) { SetResult(result, value != VARIANT_FALSE); }

void SetTextResult(VARIANT& result, BSTR text) {
  result.vt = VT_BSTR;
  result.bstrVal = text;  // the result takes it over
}

}  // namespace

void CSealAddin::BuildDispatchTable() {
  // Position in the member list -> what the entry does with its arguments.
  const auto handlerAt = [this](std::size_t position) -> winsim::com::Handler {
    switch (position) {
      case 0:
        return [this](Arguments& args, VARIANT& result) {
          VARIANT_BOOL visible = VARIANT_FALSE;
          const HRESULT hr = getVisible(args.Dispatch(0), &visible);
          SetBoolResult(result, visible);
          return hr;
        };
      case 1:
        return [this](Arguments& args, VARIANT& result) {
          IPictureDisp* picture = nullptr;
          const HRESULT hr = LoadImages(args[0].bstrVal, &picture);
          if (picture != nullptr) {
            result.vt = VT_DISPATCH;
            result.pdispVal = picture;  // the result takes the reference over
          }
          return hr;
        };
      case 2:
        return [this](Arguments& args, VARIANT&) { return OnXMLBtEleSeal(args.Dispatch(0)); };
      case 3:
        return [this](Arguments& args, VARIANT&) { return OnXMLBtVerSeal(args.Dispatch(0)); };
      case 4:
        return [this](Arguments& args, VARIANT&) { return OnXMLBtParaSeal(args.Dispatch(0)); };
      case 5:
        return [this](Arguments& args, VARIANT&) { return OnXMLBtQRCode(args.Dispatch(0)); };
      case 6:
        return [this](Arguments& args, VARIANT&) { return OnXMLBtAboutSeal(args.Dispatch(0)); };
      case 7:
        return [this](Arguments& args, VARIANT&) { return OnXMLBtPagPaperSeal(args.Dispatch(0)); };
      case 8:
        return [this](Arguments& args, VARIANT&) { return OnXMLBtSealHelper(args.Dispatch(0)); };
      case 9:
      case 10:
      case 13:
        return [this, position](Arguments&, VARIANT& result) {
          VARIANT_BOOL value = VARIANT_FALSE;
          const HRESULT hr = position == 9 ? LockDoc(&value) : position == 10 ? UnLockDoc(&value) : SealInit(&value);
          SetBoolResult(result, value);
          return hr;
        };
      case 11:
      case 12:
        return [this, position](Arguments&, VARIANT& result) {
          BSTR value = nullptr;
          const HRESULT hr = position == 11 ? GetKeySn(&value) : GetCertSn(&value);
          SetTextResult(result, value);
          return hr;
        };
      case 14:
      case 15:
      case 16:
        return [this, position](Arguments&, VARIANT& result) {
          LONG value = 0;
          const HRESULT hr = position == 14 ? SealCount(&value) : position == 15 ? SealEff(&value) : SealInvalid(&value);
          SetResult(result, value);
          return hr;
        };
      default:
        return [this](Arguments& args, VARIANT& result) {
          BSTR value = nullptr;
          const HRESULT hr = SealInfo(args.Long(0), &value);
          SetTextResult(result, value);
          return hr;
        };
    }
  };
  for (std::size_t position = 0; position < kSealAddinMethods.size(); ++position) {
    const auto& method = kSealAddinMethods[position];
    std::vector<Param> params;
    for (std::size_t p = 0; p < method.paramCount; ++p)
      if (!method.params[p].out) params.push_back(winsim::com::In(std::u16string(method.params[p].name), method.params[p].type));
    Table().Method(std::u16string(method.name), method.dispid, std::move(params), handlerAt(position));
  }
}

// ---- members kept for scripts: they answer and change nothing ----

HRESULT CSealAddin::LockDoc(VARIANT_BOOL*) { return S_OK; }
HRESULT CSealAddin::UnLockDoc(VARIANT_BOOL*) { return S_OK; }
HRESULT CSealAddin::GetKeySn(BSTR*) { return S_OK; }
HRESULT CSealAddin::GetCertSn(BSTR*) { return S_OK; }
HRESULT CSealAddin::SealCount(LONG*) { return S_OK; }
HRESULT CSealAddin::SealEff(LONG*) { return S_OK; }
HRESULT CSealAddin::SealInvalid(LONG*) { return S_OK; }
HRESULT CSealAddin::SealInfo(LONG, BSTR*) { return S_OK; }
