/*
 * Implements the exception type that carries an HRESULT with an optional IErrorInfo, and the two
 * functions that throw it. The exception owns one reference to the info object, and its text
 * accessors read from that object on demand.
 */
#include <cstdio>

#include "comdef.h"

namespace {

// Fetches one string through the given getter, frees the BSTR and returns a copy. No info, a
// failed getter and a null BSTR all give an empty string.
std::u16string Text(IErrorInfo* info, HRESULT (STDMETHODCALLTYPE IErrorInfo::*get)(BSTR*)) {
  if (info == nullptr) return {};
  BSTR text = nullptr;
  if (FAILED((info->*get)(&text))) return {};
  std::u16string out(text == nullptr ? u"" : text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

}  // namespace

// With addRef false the exception takes over the caller's reference, which the destructor later
// releases.
_com_error::_com_error(HRESULT hr, IErrorInfo* info, bool addRef) noexcept : hr_(hr), info_(info) {
  if (info_ != nullptr && addRef) info_->AddRef();
}

_com_error::_com_error(const _com_error& other) noexcept : hr_(other.hr_), info_(other.info_) {
  if (info_ != nullptr) info_->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) noexcept {
  if (this != &other) {
    // AddRef comes before Release because both exceptions may share one info object, whose last
    // reference could otherwise go too early.
    if (other.info_ != nullptr) other.info_->AddRef();
    if (info_ != nullptr) info_->Release();
    hr_ = other.hr_;
    info_ = other.info_;
  }
  return *this;
}

_com_error::~_com_error() {
  if (info_ != nullptr) info_->Release();
}

// The caller gets a reference of its own and must release it.
IErrorInfo* _com_error::ErrorInfo() const noexcept {
  if (info_ != nullptr) info_->AddRef();
  return info_;
}

std::u16string _com_error::Description() const { return Text(info_, &IErrorInfo::GetDescription); }

std::u16string _com_error::Source() const { return Text(info_, &IErrorInfo::GetSource); }

GUID _com_error::GUID() const {
  ::GUID guid = GUID_NULL;
  if (info_ != nullptr) info_->GetGUID(&guid);
  return guid;
}

std::u16string _com_error::ErrorMessage() const {
  std::u16string description = Description();
  if (!description.empty()) return description;
  char text[64];
  // Codes from 0x80040200 up to 0x8004FFFF are shown as an offset: 0x80040205 gives "IDispatch
  // error #5", while 0x80040154 gives "Unknown error 0x80040154".
  if ((static_cast<unsigned>(hr_) & 0xFFFF0000u) == 0x80040000u && (hr_ & 0xFFFF) >= 0x200)
    std::snprintf(text, sizeof text, "IDispatch error #%d", (hr_ & 0xFFFF) - 0x200);
  else
    std::snprintf(text, sizeof text, "Unknown error 0x%08X", static_cast<unsigned>(hr_));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid) {
  IErrorInfo* info = nullptr;
  ISupportErrorInfo* support = nullptr;
  if (object != nullptr && SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)))) {
    // The thread's error info is used only if the object vouches for riid; otherwise it could be
    // left over from an unrelated call.
    if (support->InterfaceSupportsErrorInfo(riid) == S_OK && GetErrorInfo(0, &info) != S_OK) info = nullptr;
    support->Release();
  }
  throw _com_error(hr, info);
}
