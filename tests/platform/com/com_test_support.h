// What the COM runtime's tests share: HRESULT assertions that print names,
// a fixture that runs each case in an apartment and checks that nothing
// leaked, and small variant makers.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ole2.h"
#include "win32/registry.h"
#include "winsim/com/connection_points.h"
#include "winsim/com/dispatch_table.h"
#include "winsim/com/guard.h"
#include "winsim/com_testing.h"

namespace comtest {

// Turns the listed codes into their names through the NAME macro, which makes both the case label
// and the text from one word. A code outside the list comes out as eight hex digits, for example
// E_ACCESSDENIED as 0x80070005.
inline std::string HresultName(HRESULT hr) {
  switch (static_cast<unsigned>(hr)) {
#define NAME(x) case static_cast<unsigned>(x): return #x;
    NAME(S_OK) NAME(S_FALSE) NAME(E_NOTIMPL) NAME(E_NOINTERFACE) NAME(E_POINTER) NAME(E_FAIL) NAME(E_INVALIDARG)
    NAME(E_OUTOFMEMORY) NAME(DISP_E_MEMBERNOTFOUND) NAME(DISP_E_PARAMNOTFOUND) NAME(DISP_E_TYPEMISMATCH)
    NAME(DISP_E_UNKNOWNNAME) NAME(DISP_E_EXCEPTION) NAME(DISP_E_OVERFLOW) NAME(DISP_E_BADINDEX)
    NAME(DISP_E_BADPARAMCOUNT) NAME(DISP_E_PARAMNOTOPTIONAL) NAME(DISP_E_ARRAYISLOCKED) NAME(CLASS_E_NOAGGREGATION)
    NAME(CLASS_E_CLASSNOTAVAILABLE) NAME(REGDB_E_CLASSNOTREG) NAME(CO_E_NOTINITIALIZED) NAME(CO_E_CLASSSTRING)
    NAME(CO_E_DLLNOTFOUND) NAME(CO_E_ERRORINDLL) NAME(CONNECT_E_NOCONNECTION) NAME(CONNECT_E_CANNOTCONNECT)
    NAME(TYPE_E_CANTLOADLIBRARY) NAME(TYPE_E_REGISTRYACCESS) NAME(TYPE_E_LIBNOTREGISTERED)
#undef NAME
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
      return text;
    }
  }
}

// Has the shape that gtest's PRED_FORMAT2 macros call: the source text of both expressions, then
// their values. The text of the expected code is left unnamed because HresultName prints it.
inline ::testing::AssertionResult HresultIs(const char* callText, const char*, HRESULT actual, HRESULT expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << callText << " answered " << HresultName(actual) << ", expected "
                                       << HresultName(expected);
}

#define EXPECT_HRESULT(call, hr) EXPECT_PRED_FORMAT2(::comtest::HresultIs, call, hr)
#define ASSERT_HRESULT(call, hr) ASSERT_PRED_FORMAT2(::comtest::HresultIs, call, hr)

// Each case in its own apartment; what it made must be gone at its end.
class ComTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // S_FALSE would mean the thread was still initialized by someone else, so only S_OK is
    // accepted.
    ASSERT_HRESULT(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // The counts are baselines: TearDown compares against them, so objects that were alive before
    // the case do not matter.
    bstrs_ = winsim::com::testing::LiveBstrCount();
    arrays_ = winsim::com::testing::LiveSafeArrayCount();
    objects_ = winsim::com::testing::LiveObjectCount();
  }
  // Derived fixtures release their own objects before calling this. Injected faults are cleared
  // first so that they cannot fail the cleanup, and an error object left on the thread is released
  // because it would count as a leak. The counts are compared after CoUninitialize, once the
  // apartment has let go of what it held.
  void TearDown() override {
    winsim::com::testing::ClearFaults();
    IErrorInfo* left = nullptr;
    if (GetErrorInfo(0, &left) == S_OK) left->Release();
    CoUninitialize();
    EXPECT_EQ(winsim::com::testing::LiveBstrCount(), bstrs_) << "BSTRs leaked";
    EXPECT_EQ(winsim::com::testing::LiveSafeArrayCount(), arrays_) << "SAFEARRAYs leaked";
    EXPECT_EQ(winsim::com::testing::LiveObjectCount(), objects_) << "COM objects leaked";
  }

 private:
  long bstrs_ = 0, arrays_ = 0, objects_ = 0;
};

inline VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

inline VARIANT Double(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

// The caller clears it.
inline VARIANT Text(std::u16string_view text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  // The length is passed on, so a null character inside the text is kept.
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}

// Automation's way of leaving out an optional argument: an error variant with this code holds its
// place in the list.
inline VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

// A REG_SZ or REG_EXPAND_SZ value as it stands (null name: the default).
inline std::optional<std::u16string> RegistryText(HKEY root, const std::u16string& key, const char16_t* name = nullptr) {
  // Room for 511 characters and the terminator. A longer value makes the call fail, and the caller
  // sees nullopt just as for a missing one.
  char16_t buffer[512];
  DWORD bytes = sizeof buffer;
  // NOEXPAND keeps references such as %SystemRoot% as written, and RegGetValueW accepts the
  // REG_EXPAND_SZ filter only together with it.
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, buffer, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::u16string(buffer);
}

inline bool RegistryKeyExists(HKEY root, const std::u16string& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// A null BSTR counts as an empty string, as usual in COM, and SysStringLen answers 0 for it.
inline std::u16string TextOf(BSTR text) { return std::u16string(text == nullptr ? u"" : text, SysStringLen(text)); }

// The HRESULT is dropped; a name the object does not know shows as DISPID_UNKNOWN.
inline DISPID IdOf(IDispatch* object, const char16_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  return id;
}

// Calls a method with arguments given left to right (reversed here, as
// callers must).
inline HRESULT CallMethod(IDispatch* object, DISPID id, std::vector<VARIANT> args, VARIANT* result,
                          EXCEPINFO* excepInfo = nullptr, UINT* argErr = nullptr, WORD flags = DISPATCH_METHOD) {
  // Arguments a, b, c are passed as c, b, a. The copies are shallow and share their strings with
  // args, so the caller clears only its own variants.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return object->Invoke(id, IID_NULL, 0, flags, &params, result, excepInfo, argErr);
}

// A property put must carry its value as an argument named DISPID_PROPERTYPUT, hence one argument
// and one name. The variant is a shallow copy, and the caller still owns what it holds.
inline HRESULT PutProperty(IDispatch* object, DISPID id, VARIANT value) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// A sink for one event interface that records the events and answers
// through a handler.
class Sink final : public winsim::com::DispatchObject<IDispatch> {
 public:
  explicit Sink(IID events) : DispatchObject(u"TestSink"), events_(events) {}
  // Opens the table to the test, which adds a handler for each event it wants to see.
  winsim::com::DispatchTable& Members() { return Table(); }

 private:
  void* FindInterface(REFIID riid) override {
    // The event interface is answered with the IDispatch pointer, since events arrive through
    // Invoke.
    return (riid == IID_IUnknown || riid == IID_IDispatch || riid == events_) ? static_cast<IDispatch*>(this) : nullptr;
  }
  IID events_;
};

}  // namespace comtest
