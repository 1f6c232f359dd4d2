// The tiny test server's interface and identifiers, shared by the server
// and the tests that drive it (TinyServer.idl describes the same).
#pragma once

#include "ole2.h"

inline constexpr GUID LIBID_TinyServerLib{0x5E4F2C10, 0x7A3B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x00}};
inline constexpr IID IID_ITiny{0x5E4F2C10, 0x7A3B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x01}};
inline constexpr IID DIID__ITinyEvents{0x5E4F2C10, 0x7A3B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x02}};
inline constexpr CLSID CLSID_Tiny{0x5E4F2C10, 0x7A3B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x03}};

struct ITiny : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Add(LONG a, VARIANT b, LONG* sum) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close(VARIANT_BOOL* cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE Fail() = 0;

 protected:
  ~ITiny() = default;
};

// What Fail() reports.
inline constexpr HRESULT kTinyFailure = static_cast<HRESULT>(0x800A1066u);
