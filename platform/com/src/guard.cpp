/*
 * Turns failures into an HRESULT plus an error object in the calling thread's slot, where
 * GetErrorInfo finds it. C++ exceptions are logged and go through ReportError as E_FAIL, while a
 * _com_error passes on the HRESULT and error object it already carries.
 */
#include "winsim/com/guard.h"

#include "log.h"
#include "winsim/machine.h"

namespace winsim::com {

HRESULT ReportError(HRESULT hr, std::u16string_view source, std::u16string_view description, REFIID riid) noexcept {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create))) return hr;
  // A string_view need not end in a null, which the setters rely on, so both texts are copied
  // first.
  const std::u16string sourceText(source);
  const std::u16string descriptionText(description);
  create->SetGUID(riid);
  create->SetSource(const_cast<LPOLESTR>(sourceText.c_str()));
  create->SetDescription(const_cast<LPOLESTR>(descriptionText.c_str()));
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    // SetErrorInfo took its own reference, so this one is surplus.
    info->Release();
  }
  create->Release();
  return hr;
}

namespace detail {

HRESULT FromComError(const _com_error& error) noexcept {
  IErrorInfo* info = error.ErrorInfo();
  // Null is passed on too: it clears an older error that would otherwise be read as belonging to
  // this failure.
  SetErrorInfo(0, info);
  if (info != nullptr) info->Release();
  return error.Error();
}

HRESULT FromException(std::u16string_view source, const std::exception& error) noexcept {
  Log().error("{}: {}", winsim::Utf16ToUtf8(source), error.what());
  const std::string what = error.what();
  return ReportError(E_FAIL, source, winsim::Utf8ToUtf16(what));
}

HRESULT FromUnknownException(std::u16string_view source) noexcept {
  Log().error("{}: an exception of unknown type", winsim::Utf16ToUtf8(source));
  return ReportError(E_FAIL, source, u"unexpected failure");
}

}  // namespace detail
}  // namespace winsim::com
