// What the spreadsheet model's tests share: a fresh host over the tests'
// own shell, typed access as the add-in has it, VARIANT values that free
// themselves, the HRESULT a throwing wrapper raised, and an event sink.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_shell.h"
#include "office/excel/excel.h"
#include "office/testing/host_testing.h"
#include "winsim/com/object.h"

namespace winsim::office::test {

using com::Ptr;

// A VARIANT that clears itself.
class Var {
 public:
  Var() { VariantInit(&v_); }
  explicit Var(std::u16string_view text);
  explicit Var(LONG value);
  explicit Var(double value);
  explicit Var(IDispatch* object);  // AddRef'd
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  ~Var() { VariantClear(&v_); }
  operator const VARIANT&() const { return v_; }  // NOLINT(google-explicit-constructor)
  VARIANT* operator&() { return &v_; }             // NOLINT(google-runtime-operator)
  const VARIANT& get() const { return v_; }

 private:
  VARIANT v_;
};

// The HRESULT a call raised (S_OK when it raised nothing).
HRESULT RaisedBy(const std::function<void()>& call);

std::string Narrow(std::u16string_view text);  // ASCII text of the tests

template <class T>
Ptr<T> As(IUnknown* object, REFIID iid) {
  T* out = nullptr;
  if (object == nullptr || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&out)))) return {};
  return Ptr<T>::Adopt(out);
}

// An application-event sink: records each event (DISPID and the saveAsUI
// flag where there is one) and runs the test's reaction to it.
class EventSink final : public com::Object<IDispatch> {
 public:
  struct Event {
    DISPID id;
    std::u16string book;
    std::optional<bool> saveAsUI;
  };
  std::vector<Event> events;
  // Runs inside the event; may set the cancel flag or call back into the host.
  std::function<void(DISPID, Excel::_Workbook&, VARIANT_BOOL* cancel)> react;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

 protected:
  void* FindInterface(REFIID riid) override;
};

class ExcelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a copy of a file (so saving never touches the fixture).
  Ptr<Excel::_Workbook> OpenCopy(const std::filesystem::path& file);
  Ptr<Excel::_Workbook> ActiveBook() { return app->GetActiveWorkbook(); }
  Ptr<Excel::_Worksheet> Worksheet(LONG index);
  DWORD Advise(EventSink* sink);

  FakeShell shell;
  std::unique_ptr<ObjectModel> model;
  Ptr<Excel::_Application> app;
};

}  // namespace winsim::office::test
