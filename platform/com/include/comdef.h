// _com_error: the exception the throwing wrappers raise, an HRESULT with the
// error info that came with it. Writing a COM method that may meet one:
// winsim/com/guard.h turns it back into an HRESULT at the boundary.
#pragma once

#include <string>

#include "oleauto.h"

class _com_error {
 public:
  // Takes over one reference of info (or AddRefs it when addRef is true).
  explicit _com_error(HRESULT hr, IErrorInfo* info = nullptr, bool addRef = false) noexcept;
  _com_error(const _com_error& other) noexcept;
  _com_error& operator=(const _com_error& other) noexcept;
  virtual ~_com_error();

  HRESULT Error() const noexcept { return hr_; }
  HRESULT WCode() const noexcept { return hr_; }
  // The error info with a reference for the caller, or null.
  IErrorInfo* ErrorInfo() const noexcept;
  // From the error info; empty when there is none.
  std::u16string Description() const;
  std::u16string Source() const;
  ::GUID GUID() const;
  // The description, else "IDispatch error #..." / "Unknown error 0x...".
  std::u16string ErrorMessage() const;

 private:
  HRESULT hr_;
  IErrorInfo* info_;
};

// Throws _com_error(hr) with no error info.
[[noreturn]] void _com_issue_error(HRESULT hr);
// Throws _com_error(hr) with the thread's error info when the object says
// it supports error info on that interface (ISupportErrorInfo).
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid);
