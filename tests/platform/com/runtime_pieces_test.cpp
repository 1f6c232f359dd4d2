// The smaller pieces of the runtime: error info and _com_error through the
// boundary guard, GUID text and random GUIDs, the OLE picture and the
// thread locale.
#include <functional>
#include <thread>

#include "com_test_support.h"
#include "gdi/gdi.h"
#include "winsim/gdi_testing.h"

namespace {

class RuntimePiecesTest : public comtest::ComTest {};

// The order matters: the slot is read empty, filled, read from another thread, then taken twice
// here. Each read depends on what the one before it left.
TEST_F(RuntimePiecesTest, ErrorInfoIsPerThreadAndTakenOnce) {
  IErrorInfo* info = nullptr;
  // S_FALSE is a success code, so SUCCEEDED would not tell an empty slot from a filled one;
  // compare with S_OK.
  EXPECT_HRESULT(GetErrorInfo(0, &info), S_FALSE);
  EXPECT_EQ(info, nullptr);
  winsim::com::ReportError(E_FAIL, u"Word", u"没有打开的文档");
  // The thread asks after the report was made and is joined before this thread reads on, so its
  // empty answer can only come from having a separate slot.
  std::thread([] {
    IErrorInfo* other = nullptr;
    EXPECT_HRESULT(GetErrorInfo(0, &other), S_FALSE) << "another thread has its own slot";
  }).join();
  ASSERT_HRESULT(GetErrorInfo(0, &info), S_OK);
  BSTR source = nullptr, description = nullptr;
  info->GetSource(&source);
  info->GetDescription(&description);
  EXPECT_EQ(comtest::TextOf(source), u"Word");
  EXPECT_EQ(comtest::TextOf(description), u"没有打开的文档");
  // GetSource and GetDescription hand over strings that the caller must free.
  SysFreeString(source);
  SysFreeString(description);
  info->Release();
  EXPECT_HRESULT(GetErrorInfo(0, &info), S_FALSE) << "taking it cleared it";
}

// Every row runs through Guard, and then the thread's error slot is read. An empty expected
// description covers both no error info and info without text.
TEST_F(RuntimePiecesTest, TheGuardTurnsThrownErrorsIntoHresultsWithErrorInfo) {
  struct {
    const char* rule;
    // The bodies that only throw spell out HRESULT as their return type. A lambda with no return
    // statement would deduce void and would not convert to this function type.
    std::function<HRESULT()> body;
    HRESULT hr;
    std::u16string description;
  } cases[] = {
      {"plain return", [] { return S_FALSE; }, S_FALSE, u""},
      {"_com_error with info",
       []() -> HRESULT {
         // ReportError fills the slot and GetErrorInfo empties it again, so at the throw only the
         // exception carries the info. The description reaches the check below only if Guard puts
         // it back.
         winsim::com::ReportError(0x800A1098, u"Word", u"no document");
         IErrorInfo* info = nullptr;
         GetErrorInfo(0, &info);
         throw _com_error(static_cast<HRESULT>(0x800A1098u), info);
       },
       static_cast<HRESULT>(0x800A1098u), u"no document"},
      {"_com_error without info", []() -> HRESULT { _com_issue_error(E_NOINTERFACE); }, E_NOINTERFACE, u""},
      {"std::exception", []() -> HRESULT { throw std::logic_error("broken"); }, E_FAIL, u"broken"},
      {"bad_alloc", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY, u""},
      {"anything", []() -> HRESULT { throw 42; }, E_FAIL, u"unexpected failure"},
  };
  for (const auto& c : cases) {
    // A plain S_FALSE must come through unchanged, so Guard may not flatten success codes to S_OK.
    EXPECT_HRESULT(winsim::com::Guard(u"Test", c.body), c.hr) << c.rule;
    IErrorInfo* info = nullptr;
    std::u16string description;
    // Taking the info also clears the slot, which keeps one row's description from leaking into
    // the next.
    if (GetErrorInfo(0, &info) == S_OK) {
      BSTR text = nullptr;
      info->GetDescription(&text);
      description = comtest::TextOf(text);
      SysFreeString(text);
      info->Release();
    }
    EXPECT_EQ(description, c.description) << c.rule;
  }
  // Without error info the message is built from the code alone; DISP_E_BADINDEX is 0x8002000B.
  const _com_error error(DISP_E_BADINDEX);
  EXPECT_EQ(error.Error(), DISP_E_BADINDEX);
  EXPECT_EQ(error.ErrorMessage(), u"Unknown error 0x8002000B");
}

TEST_F(RuntimePiecesTest, GuidsReadAndWriteAsUpperCaseBracedTextAndRandomOnesAreVersionFour) {
  const GUID guid{0x000209FE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  OLECHAR text[39];
  // The text is 38 characters, made of 32 digits, 4 hyphens and 2 braces, and the terminator makes
  // 39. A buffer of 38 is therefore refused with 0.
  EXPECT_EQ(StringFromGUID2(guid, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{000209FE-0000-0000-C000-000000000046}");
  EXPECT_EQ(StringFromGUID2(guid, text, 38), 0) << "does not fit";
  IID back{};
  // Lower-case digits are accepted on reading, although writing gives upper case.
  ASSERT_HRESULT(IIDFromString(u"{000209fe-0000-0000-c000-000000000046}", &back), S_OK);
  EXPECT_EQ(back, guid);
  // The last group is one digit short.
  EXPECT_HRESULT(IIDFromString(u"{000209FE-0000-0000-C000-00000000004}", &back), E_INVALIDARG);
  LPOLESTR allocated = nullptr;
  ASSERT_HRESULT(StringFromCLSID(guid, &allocated), S_OK);
  EXPECT_EQ(std::u16string(allocated), u"{000209FE-0000-0000-C000-000000000046}");
  // StringFromCLSID allocates with the COM task allocator, so the text must go back through
  // CoTaskMemFree.
  CoTaskMemFree(allocated);

  GUID first{}, second{};
  CoCreateGuid(&first);
  CoCreateGuid(&second);
  EXPECT_NE(first, second);
  // The top four bits of Data3 hold the version. The top two bits of Data4[0] hold the variant and
  // must be binary 10, which puts that byte between 0x80 and 0xBF.
  EXPECT_EQ(first.Data3 >> 12, 4);
  EXPECT_EQ(first.Data4[0] & 0xC0, 0x80);
  // A queued GUID is what the next CoCreateGuid returns, which lets a test predict a random
  // identifier.
  winsim::com::testing::QueueGuid(guid);
  CoCreateGuid(&first);
  EXPECT_EQ(first, guid);
}

TEST_F(RuntimePiecesTest, OlePictureAnswersItsBitmapAndDeletesItWhenItOwnsIt) {
  // Counting from a baseline keeps GDI objects that already exist out of the result.
  const std::size_t before = winsim::gdi::LiveGdiObjectCount();
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  PICTDESC description{};
  description.cbSizeofstruct = sizeof(PICTDESC);
  description.picType = PICTYPE_BITMAP;
  description.bmp.hbitmap = bitmap;
  IPictureDisp* disp = nullptr;
  // TRUE gives the bitmap to the picture, so the test must not call DeleteObject on it.
  ASSERT_HRESULT(OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&disp)), S_OK);
  IPicture* picture = nullptr;
  ASSERT_HRESULT(disp->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture)), S_OK);
  OLE_HANDLE handle = 0;
  picture->get_Handle(&handle);
  EXPECT_EQ(handle, reinterpret_cast<OLE_HANDLE>(bitmap));
  VARIANT result;
  VariantInit(&result);
  ASSERT_HRESULT(comtest::CallMethod(disp, DISPID_PICT_HANDLE, {}, &result, nullptr, nullptr, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(static_cast<OLE_HANDLE>(result.llVal), handle);
  // QueryInterface added a second reference to the same picture. Dropping this one must leave the
  // bitmap alive, and only the release of disp may delete it.
  picture->Release();
  EXPECT_EQ(winsim::gdi::LiveGdiObjectCount(), before + 1);
  disp->Release();
  EXPECT_EQ(winsim::gdi::LiveGdiObjectCount(), before) << "the owning picture deleted its bitmap";

  description.bmp.hbitmap = nullptr;
  ASSERT_HRESULT(OleCreatePictureIndirect(&description, IID_IPicture, TRUE, reinterpret_cast<void**>(&picture)), S_OK);
  // Starts at a value other than PICTYPE_NONE, so a get_Type that wrote nothing would be noticed.
  SHORT type = -1;
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_NONE) << "an empty picture";
  picture->Release();
  description.cbSizeofstruct = 16;
  EXPECT_HRESULT(OleCreatePictureIndirect(&description, IID_IPicture, TRUE, reinterpret_cast<void**>(&picture)), E_INVALIDARG);
}

TEST_F(RuntimePiecesTest, ThreadLocaleResolvesTheDefaultsAndRecordsEverySet) {
  // Clears sets recorded earlier, so the final comparison sees only the calls made here.
  winsim::com::testing::ClearThreadLocaleCalls();
  EXPECT_EQ(GetThreadLocale(), 2052u);
  SetThreadLocale(1033);
  EXPECT_EQ(GetThreadLocale(), 1033u);
  SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
  EXPECT_EQ(GetThreadLocale(), 2052u);
  SetThreadLocale(LOCALE_USER_DEFAULT);
  // The record keeps the arguments as passed: 0x800 and 0x400 are the two default constants, even
  // though GetThreadLocale answers 2052 after the system default is set.
  EXPECT_EQ(winsim::com::testing::ThreadLocaleCalls(), (std::vector<LCID>{1033, 0x800, 0x400}));
}

}  // namespace
