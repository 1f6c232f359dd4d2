// Members by name through IDispatch, planned faults reaching the caller as
// _com_error, the errors of a host without documents, the counted
// collections of a python-docx document, the dump and page pictures.
#include <cstdlib>

#include "office/testing/host_testing.h"
#include "office_test_support.h"
#include "winsim/machine.h"
#include "word_test_support.h"

namespace winsim::office::word::test {
namespace {

// Reaches the object model in two ways: by member name through raw IDispatch, and through the
// typed wrappers, which turn a failing HRESULT into a _com_error. The helpers resolve a name to
// its DISPID and invoke it, so the first test exercises name lookup, argument passing and result
// types together. The other tests set a state through model_ (no document, a new one, or
// sample.docx) and compare what the wrappers, error codes and JSON dump then report. Objects are
// fetched after a document opens, because the active ones raise an error without one.
class MembersTest : public WordTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros need a void function, so a failed lookup is reported
  // and the caller carries on.
  DISPID Id(IDispatch* object, const char16_t* name) {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << Utf16ToUtf8(name);
    return id;
  }
  // The caller owns the returned VARIANT and must clear it when it holds a string or an object.
  VARIANT Get(IDispatch* object, const char16_t* name, std::vector<VARIANT> args = {}) {
    // DISPPARAMS wants the last argument first. Callers list them in natural order, so
    // orientation, left, top, width, height is sent as height, width, top, left, orientation.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT result{};
    // Passing both flags lets one helper read properties such as Name and call methods such as
    // AddTextbox.
    EXPECT_EQ(object->Invoke(Id(object, name), IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result,
                             nullptr, nullptr),
              S_OK);
    return result;
  }
  static std::string Utf16ToUtf8(const char16_t* text) { return winsim::Utf16ToUtf8(text); }
};

TEST_F(MembersTest, MembersByNameWithoutRegardToCase) {
  ASSERT_EQ(model_->Open(office::test::Fixtures() / "sample.docx"), S_OK);
  VARIANT doc = Get(app_.Get(), u"activedocument");
  ASSERT_EQ(doc.vt, VT_DISPATCH);
  VARIANT name = Get(doc.pdispVal, u"NAME");
  ASSERT_EQ(name.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(name.bstrVal), u"sample.docx");
  VariantClear(&name);

  VARIANT shapes = Get(doc.pdispVal, u"Shapes");
  VARIANT orientation = Word::LongArg(1), left{}, top{}, width{}, height{};
  // The sizes go in as doubles, while Left reads back below as VT_R4, so the member converts its
  // arguments.
  left.vt = top.vt = width.vt = height.vt = VT_R8;
  left.dblVal = 10;
  top.dblVal = 20;
  width.dblVal = 30;
  height.dblVal = 40;
  VARIANT box = Get(shapes.pdispVal, u"addtextbox", {orientation, left, top, width, height});
  ASSERT_EQ(box.vt, VT_DISPATCH);
  VARIANT boxLeft = Get(box.pdispVal, u"Left");
  EXPECT_EQ(boxLeft.vt, VT_R4);
  EXPECT_FLOAT_EQ(boxLeft.fltVal, 10);

  // A put through the table.
  VARIANT newLeft{};
  // An integer on purpose: the float property has to accept it and read back 55.
  newLeft.vt = VT_I4;
  newLeft.lVal = 55;
  // A property put must label the new value with this DISPID as a named argument, hence one
  // argument of which one is named.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&newLeft, &named, 1, 1};
  EXPECT_EQ(box.pdispVal->Invoke(Id(box.pdispVal, u"left"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr,
                                 nullptr),
            S_OK);
  VARIANT moved = Get(box.pdispVal, u"Left");
  EXPECT_FLOAT_EQ(moved.fltVal, 55);

  VARIANT content = Get(doc.pdispVal, u"Content");
  VARIANT pages = Get(content.pdispVal, u"Information", {Word::LongArg(4)});
  EXPECT_EQ(pages.vt, VT_I4);
  EXPECT_EQ(pages.lVal, 3);

  // A name the object does not offer must fail at lookup, before any Invoke.
  LPOLESTR unknown[1] = {const_cast<LPOLESTR>(u"PrintOut")};
  DISPID id = 0;
  EXPECT_EQ(doc.pdispVal->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  // Raw VARIANTs do not release what they hold. The number results need no clearing, and the name
  // string was freed above.
  for (VARIANT* v : {&doc, &shapes, &box, &content}) VariantClear(v);
}

TEST_F(MembersTest, PlannedFaultReachesTheWrapperAsComErrorWithTheHostsDescription) {
  ASSERT_EQ(model_->New(), S_OK);
  auto doc = Active();
  // The fault is planned for the second read, so the first succeeds, the second raises, and the
  // third, after the catch, shows that the fault does not persist.
  testing::FailCall("Word.Document.Saved", 2, E_ACCESSDENIED);
  EXPECT_TRUE(doc->GetSaved());
  try {
    doc->GetSaved();
    FAIL() << "the second call should fail";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_ACCESSDENIED);
    EXPECT_EQ(error.Source(), u"Microsoft Word");
  }
  EXPECT_TRUE(doc->GetSaved());
  // A raised host error carries its description the same way.
  try {
    doc->GetBookmarks()->GetItem(u"missing");
    FAIL() << "no such bookmark";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), Word::kErrorNoSuchMember);
    EXPECT_FALSE(error.Description().empty());
  }
}

TEST_F(MembersTest, WithoutADocumentTheActiveObjectsRaise) {
  EXPECT_EQ(ErrorOf([&] { App().GetActiveDocument(); }), Word::kErrorNoDocument);
  EXPECT_EQ(ErrorOf([&] { App().GetActiveWindow(); }), Word::kErrorNoDocument);
  EXPECT_EQ(ErrorOf([&] { App().GetSelection(); }), Word::kErrorNoDocument);
  EXPECT_EQ(App().GetDocuments()->GetCount(), 0);
  EXPECT_EQ(App().GetVersion(), u"16.0");
  EXPECT_EQ(model_->DocumentWindow(), nullptr);
  // An object kept after its document closed answers an error, not freed memory.
  ASSERT_EQ(model_->New(), S_OK);
  // Taken before the close, so the wrapper still holds a reference to the document object
  // afterwards.
  auto doc = Active();
  EXPECT_EQ(App().GetWindows()->GetCount(), 1);
  ASSERT_EQ(model_->Close(u""), S_OK);
  // The code is RPC_E_DISCONNECTED, the COM answer for an object that has lost what it stood for.
  EXPECT_EQ(ErrorOf([&] { doc->GetName(); }), static_cast<HRESULT>(0x80010108));
}

TEST_F(MembersTest, CountsAndCollectionsOfAPythonDocxDocument) {
  ASSERT_EQ(model_->Open(office::test::Fixtures() / "sample.docx"), S_OK);
  auto doc = Active();
  Word::Ptr<Word::Tables> tables;
  ASSERT_EQ(doc->get_Tables(tables.Out()), S_OK);
  EXPECT_EQ(tables->GetCount(), 1);
  EXPECT_EQ(doc->GetSections()->GetCount(), 2);
  // The second section has to report the same page height as the document's own page setup.
  EXPECT_FLOAT_EQ(doc->GetSections()->GetItem(2)->GetPageSetup()->GetPageHeight(),
                  doc->GetPageSetup()->GetPageHeight());
  auto inlines = doc->GetInlineShapes();
  ASSERT_EQ(inlines->GetCount(), 1);
  EXPECT_EQ(inlines->GetItem(1)->GetType(), 3);
  EXPECT_FLOAT_EQ(inlines->GetItem(1)->GetWidth(), 60);
  Word::Ptr<Word::Characters> characters;
  ASSERT_EQ(doc->get_Characters(characters.Out()), S_OK);
  // Both sides count UTF-16 units, so paragraph marks and the inline picture's placeholder count
  // as characters too.
  EXPECT_EQ(characters->GetCount(), static_cast<long>(doc->GetContent()->GetText().size()));
  EXPECT_EQ(doc->GetVariables()->GetCount(), 0);
  EXPECT_EQ(doc->GetFrames()->GetCount(), 0);
  EXPECT_EQ(doc->GetBookmarks()->GetCount(), 0);
  // The document does have a table, but a range over the whole content does not count as being
  // inside it.
  VARIANT table = doc->GetContent()->GetInformation(12);
  EXPECT_EQ(table.boolVal, VARIANT_FALSE);

  // Undo and saved: a change counts; UndoClear empties; views do not dirty.
  auto window = doc->GetActiveWindow();
  // Zoom and scrolling come before the first edit, so a true Saved here shows that neither marks
  // the document as changed.
  window->GetView()->GetZoom()->PutPercentage(75);
  window->PutVerticalPercentScrolled(30);
  EXPECT_TRUE(doc->GetSaved());
  // One edit has to show in two places: Saved turns false and the undo count becomes 1.
  doc->GetShapes()->AddTextboxAt(1, 0, 0, 20, 20);
  EXPECT_FALSE(doc->GetSaved());
  EXPECT_NE(model_->Dump().find("\"undoCount\":1"), std::string::npos) << model_->Dump();
  Word::detail::Check(doc->UndoClear());
  EXPECT_NE(model_->Dump().find("\"undoCount\":0"), std::string::npos);
}

TEST_F(MembersTest, DumpAndPagePicture) {
  ASSERT_EQ(model_->Open(office::test::Fixtures() / "sample.docx"), S_OK);
  const std::string dump = model_->Dump();
  // Looks for fragments, so the order of the dump's fields and any further ones do not matter.
  for (const char* part : {"\"name\":\"sample.docx\"", "\"saved\":true", "\"zoom\":100", "\"pageColumns\":1",
                           "\"active\":\"sample.docx\""})
    EXPECT_NE(dump.find(part), std::string::npos) << part << " in " << dump;
  // WINSIM_ARTIFACTS lets a run keep the picture in a chosen folder; otherwise it goes to a
  // temporary one.
  const char* artifacts = std::getenv("WINSIM_ARTIFACTS");
  const std::filesystem::path folder = artifacts != nullptr ? artifacts : office::test::TempPath("artifacts");
  std::filesystem::create_directories(folder);
  const auto png = folder / "word-sample-page1.png";
  EXPECT_EQ(model_->RenderPage(1, png), S_OK);
  // Only rules out an empty or stub file; the pixels are not compared.
  EXPECT_GT(std::filesystem::file_size(png), 100u);
  // The sample has three pages, so page 9 does not exist.
  EXPECT_EQ(model_->RenderPage(9, png), Word::kErrorNoSuchMember);
  // Sheets and cells mean nothing to a Word model: rendering one answers E_NOTIMPL and a cell has
  // no point.
  EXPECT_EQ(model_->RenderSheet(u"Sheet1", u"A1:B2", png), E_NOTIMPL);
  EXPECT_FALSE(model_->CellPoint(u"A1", 0, 0));
}

}  // namespace
}  // namespace winsim::office::word::test
