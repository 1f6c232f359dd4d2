#include "excel_test_support.h"

#include "ocidl.h"
#include "office_test_support.h"

namespace winsim::office::test {

Var::Var(std::u16string_view text) {
  VariantInit(&v_);
  v_.vt = VT_BSTR;
  v_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

Var::Var(LONG value) {
  VariantInit(&v_);
  v_.vt = VT_I4;
  v_.lVal = value;
}

Var::Var(double value) {
  VariantInit(&v_);
  v_.vt = VT_R8;
  v_.dblVal = value;
}

Var::Var(IDispatch* object) {
  VariantInit(&v_);
  v_.vt = VT_DISPATCH;
  v_.pdispVal = object;
  if (object != nullptr) object->AddRef();
}

HRESULT RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const _com_error& error) {
    return error.Error();
  }
  return S_OK;
}

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  // Arguments arrive last first.
  const UINT n = params->cArgs;
  Excel::_Workbook* book = nullptr;
  if (n > 0 && params->rgvarg[n - 1].vt == VT_DISPATCH)
    params->rgvarg[n - 1].pdispVal->QueryInterface(Excel::IID__Workbook, reinterpret_cast<void**>(&book));
  Event event{id, book != nullptr ? book->GetName() : u"", std::nullopt};
  VARIANT_BOOL* cancel = nullptr;
  if (n > 0 && params->rgvarg[0].vt == (VT_BYREF | VT_BOOL)) cancel = params->rgvarg[0].pboolVal;
  if (n == 3 && params->rgvarg[1].vt == VT_BOOL) event.saveAsUI = params->rgvarg[1].boolVal != VARIANT_FALSE;
  events.push_back(event);
  if (react && book != nullptr) react(id, *book, cancel);
  if (book != nullptr) book->Release();
  return S_OK;
}

void* EventSink::FindInterface(REFIID riid) {
  if (riid == IID_IUnknown || riid == IID_IDispatch) return static_cast<IDispatch*>(this);
  return nullptr;
}

void ExcelTest::SetUp() {
  testing::ClearCalls();
  testing::ClearFaults();
  model = excel::CreateObjectModel(shell);
  app = As<Excel::_Application>(model->Application(), Excel::IID__Application);
  ASSERT_TRUE(app);
}

void ExcelTest::TearDown() {
  testing::ClearFaults();
  app.Reset();
  model.reset();
}

Ptr<Excel::_Workbook> ExcelTest::OpenCopy(const std::filesystem::path& file) {
  const auto copy = TempPath(file.filename().string());
  std::filesystem::copy_file(file, copy);
  EXPECT_EQ(model->Open(copy), S_OK);
  return ActiveBook();
}

Ptr<Excel::_Worksheet> ExcelTest::Worksheet(LONG index) {
  return As<Excel::_Worksheet>(ActiveBook()->GetWorksheets()->GetItem(Var(index)).Get(), Excel::IID__Worksheet);
}

DWORD ExcelTest::Advise(EventSink* sink) {
  auto container = As<IConnectionPointContainer>(app.Get(), IID_IConnectionPointContainer);
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(Excel::DIID_AppEvents, &point), S_OK);
  DWORD cookie = 0;
  EXPECT_EQ(point->Advise(static_cast<IDispatch*>(sink), &cookie), S_OK);
  point->Release();
  return cookie;
}

}  // namespace winsim::office::test
