// Document: the members of one open document, over its DocState.
#include "package/office_log.h"
#include "package/utf.h"
#include "word/application.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

std::string Text(const VARIANT* v) { return v == nullptr ? "missing" : ArgumentText(*v); }

class DocumentObject final : public WordObject<Word::_Document, Word::IID__Document> {
 public:
  explicit DocumentObject(const DocPtr& doc) : WordObject("Word.Document", doc) {
    auto& t = Table();
    dispatch::Text(t, u"Name", 1, [this](BSTR* v) { return get_Name(v); });
    dispatch::Bool(t, u"Saved", 2, [this](VARIANT_BOOL* v) { return get_Saved(v); });
    dispatch::PutBool(t, u"Saved", 2, [this](VARIANT_BOOL v) { return put_Saved(v); });
    dispatch::Method(t, u"Save", 3, [this] { return Save(); });
    t.Method(u"Close", 4, {com::Optional(u"SaveChanges"), com::Optional(u"OriginalFormat"), com::Optional(u"RouteDocument")},
             [this](com::Arguments& a, VARIANT&) { return Close(&a[0], &a[1], &a[2]); });
    t.Method(u"Range", 5, {com::Optional(u"Start"), com::Optional(u"End")}, [this](com::Arguments& a, VARIANT& result) {
      Word::Range* range = nullptr;
      return dispatch::ObjectResult(result, Range(&a[0], &a[1], &range), range);
    });
    dispatch::Object<Word::Range>(t, u"Content", 6, [this](Word::Range** r) { return get_Content(r); });
    dispatch::Object<Word::Bookmarks>(t, u"Bookmarks", 7, [this](Word::Bookmarks** r) { return get_Bookmarks(r); });
    int id = 8;
    for (const char16_t* name : {u"Characters", u"Comments", u"Endnotes", u"Fields", u"Footnotes", u"Hyperlinks",
                                 u"ListParagraphs", u"Paragraphs", u"Tables", u"TablesOfContents", u"TablesOfFigures"}) {
      const std::u16string member(name);
      dispatch::Object<Word::CountedCollection>(t, member, id++, [this, member](Word::CountedCollection** r) {
        return Counted(std::string(member.begin(), member.end()), r);
      });
    }
    dispatch::Object<Word::Sections>(t, u"Sections", 20, [this](Word::Sections** r) { return get_Sections(r); });
    dispatch::Object<Word::Frames>(t, u"Frames", 21, [this](Word::Frames** r) { return get_Frames(r); });
    dispatch::Object<Word::Variables>(t, u"Variables", 22, [this](Word::Variables** r) { return get_Variables(r); });
    dispatch::Object<Word::Shapes>(t, u"Shapes", 23, [this](Word::Shapes** r) { return get_Shapes(r); });
    dispatch::Object<Word::InlineShapes>(t, u"InlineShapes", 24, [this](Word::InlineShapes** r) { return get_InlineShapes(r); });
    dispatch::Object<Word::Window>(t, u"ActiveWindow", 25, [this](Word::Window** r) { return get_ActiveWindow(r); });
    dispatch::Object<Word::PageSetup>(t, u"PageSetup", 26, [this](Word::PageSetup** r) { return get_PageSetup(r); });
    dispatch::Long(t, u"ProtectionType", 27, [this](long* v) { return get_ProtectionType(v); });
    t.Method(u"Protect", 28,
             {com::In(u"Type", VT_I4), com::Optional(u"NoReset"), com::Optional(u"Password"), com::Optional(u"UseIRM"),
              com::Optional(u"EnforceStyleLock")},
             [this](com::Arguments& a, VARIANT&) { return Protect(a[0].lVal, &a[1], &a[2], &a[3], &a[4]); });
    t.Method(u"Protect2002", 29, {com::In(u"Type", VT_I4), com::Optional(u"NoReset"), com::Optional(u"Password")},
             [this](com::Arguments& a, VARIANT&) { return Protect2002(a[0].lVal, &a[1], &a[2]); });
    t.Method(u"Unprotect", 30, {com::Optional(u"Password")}, [this](com::Arguments& a, VARIANT&) { return Unprotect(&a[0]); });
    dispatch::Method(t, u"AcceptAllRevisions", 31, [this] { return AcceptAllRevisions(); });
    dispatch::Bool(t, u"TrackRevisions", 32, [this](VARIANT_BOOL* v) { return get_TrackRevisions(v); });
    dispatch::PutBool(t, u"TrackRevisions", 32, [this](VARIANT_BOOL v) { return put_TrackRevisions(v); });
    dispatch::Bool(t, u"FormsDesign", 33, [this](VARIANT_BOOL* v) { return get_FormsDesign(v); });
    dispatch::Method(t, u"ToggleFormsDesign", 34, [this] { return ToggleFormsDesign(); });
    dispatch::Method(t, u"UndoClear", 35, [this] { return UndoClear(); });
  }

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
    return Call("Name", {}, [&] { return word::PutText(name, Doc()->name); });
  }
  HRESULT STDMETHODCALLTYPE get_Saved(VARIANT_BOOL* saved) override {
    return Call("Saved", {}, [&] {
      if (saved == nullptr) return E_POINTER;
      *saved = Doc()->doc.saved ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Saved(VARIANT_BOOL saved) override {
    return Call("Saved=", {saved != VARIANT_FALSE ? "true" : "false"}, [&] {
      Doc()->doc.saved = saved != VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Save() override {
    return Call("Save", {}, [&] {
      auto doc = Doc();
      doc->session.Save(*doc);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Close(VARIANT* saveChanges, VARIANT* originalFormat, VARIANT* routeDocument) override {
    return Call("Close", {Text(saveChanges), Text(originalFormat), Text(routeDocument)}, [&] {
      auto doc = Doc();
      doc->session.Close(doc, OptionalLong(saveChanges));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Range(VARIANT* start, VARIANT* end, Word::Range** result) override {
    return Call("Range", {Text(start), Text(end)}, [&] {
      auto doc = Doc();
      const std::size_t length = doc->StoryLength();
      const long from = std::clamp(OptionalLong(start).value_or(0), 0L, static_cast<long>(length));
      const long to = std::clamp(OptionalLong(end).value_or(static_cast<long>(length)), from, static_cast<long>(length));
      return GiveOut(result, NewRange(doc, static_cast<std::size_t>(from), static_cast<std::size_t>(to)));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Content(Word::Range** result) override {
    return Call("Content", {}, [&] {
      auto doc = Doc();
      return GiveOut(result, NewRange(doc, 0, doc->StoryLength()));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Bookmarks(Word::Bookmarks** r) override {
    return Call("Bookmarks", {}, [&] { return GiveOut(r, NewBookmarks(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_Characters(Word::Characters** r) override { return Counted("Characters", r); }
  HRESULT STDMETHODCALLTYPE get_Comments(Word::Comments** r) override { return Counted("Comments", r); }
  HRESULT STDMETHODCALLTYPE get_Endnotes(Word::Endnotes** r) override { return Counted("Endnotes", r); }
  HRESULT STDMETHODCALLTYPE get_Fields(Word::Fields** r) override { return Counted("Fields", r); }
  HRESULT STDMETHODCALLTYPE get_Footnotes(Word::Footnotes** r) override { return Counted("Footnotes", r); }
  HRESULT STDMETHODCALLTYPE get_Hyperlinks(Word::Hyperlinks** r) override { return Counted("Hyperlinks", r); }
  HRESULT STDMETHODCALLTYPE get_ListParagraphs(Word::ListParagraphs** r) override { return Counted("ListParagraphs", r); }
  HRESULT STDMETHODCALLTYPE get_Paragraphs(Word::Paragraphs** r) override { return Counted("Paragraphs", r); }
  HRESULT STDMETHODCALLTYPE get_Tables(Word::Tables** r) override { return Counted("Tables", r); }
  HRESULT STDMETHODCALLTYPE get_TablesOfContents(Word::TablesOfContents** r) override {
    return Counted("TablesOfContents", r);
  }
  HRESULT STDMETHODCALLTYPE get_TablesOfFigures(Word::TablesOfFigures** r) override {
    return Counted("TablesOfFigures", r);
  }
  HRESULT STDMETHODCALLTYPE get_Sections(Word::Sections** r) override {
    return Call("Sections", {}, [&] { return GiveOut(r, NewSections(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_Frames(Word::Frames** r) override {
    return Call("Frames", {}, [&] { return GiveOut(r, NewFrames(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_Variables(Word::Variables** r) override {
    return Call("Variables", {}, [&] { return GiveOut(r, NewVariables(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_Shapes(Word::Shapes** r) override {
    return Call("Shapes", {}, [&] { return GiveOut(r, NewShapes(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_InlineShapes(Word::InlineShapes** r) override {
    return Call("InlineShapes", {}, [&] { return GiveOut(r, NewInlineShapes(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_ActiveWindow(Word::Window** r) override {
    return Call("ActiveWindow", {}, [&] { return GiveOut(r, NewWindow(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_PageSetup(Word::PageSetup** r) override {
    return Call("PageSetup", {}, [&] { return GiveOut(r, NewPageSetup(Doc(), 0)); });
  }
  HRESULT STDMETHODCALLTYPE get_ProtectionType(long* type) override {
    return Call("ProtectionType", {}, [&] {
      if (type == nullptr) return E_POINTER;
      *type = static_cast<long>(Doc()->doc.protection.type);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Protect(long type, VARIANT* noReset, VARIANT* password, VARIANT* useIRM,
                                    VARIANT* enforceStyleLock) override {
    return Call("Protect", {ArgumentText(type), Text(noReset), Secret(password), Text(useIRM), Text(enforceStyleLock)},
                [&] { return DoProtect(type, password); });
  }
  HRESULT STDMETHODCALLTYPE Protect2002(long type, VARIANT* noReset, VARIANT* password) override {
    return Call("Protect2002", {ArgumentText(type), Text(noReset), Secret(password)},
                [&] { return DoProtect(type, password); });
  }
  HRESULT STDMETHODCALLTYPE Unprotect(VARIANT* password) override {
    return Call("Unprotect", {Secret(password)}, [&] {
      auto doc = Doc();
      if (doc->doc.protection.type == model::ProtectionType::None)
        Raise(Word::kErrorProtected, u"This method or property is not available because the document is not protected.");
      if (!doc->doc.Unprotect(OptionalText(password).value_or(u""))) {
        const model::PasswordHash& stored = doc->doc.protection.password;
        if (!stored.Checkable())
          Raise(Word::kErrorWrongPassword, u"The document's password cannot be checked: " +
                                                     office::detail::Utf16(stored.UncheckableReason()) + u".");
        Raise(Word::kErrorWrongPassword, u"The password is incorrect.");
      }
      doc->Changed(false);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE AcceptAllRevisions() override {
    return Call("AcceptAllRevisions", {}, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      doc->doc.AcceptAllRevisions();
      doc->Changed(false);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_TrackRevisions(VARIANT_BOOL* v) override {
    return Call("TrackRevisions", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = Doc()->doc.trackRevisions ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_TrackRevisions(VARIANT_BOOL v) override {
    return Call("TrackRevisions=", {v != VARIANT_FALSE ? "true" : "false"}, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      doc->doc.trackRevisions = v != VARIANT_FALSE;
      doc->Changed();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_FormsDesign(VARIANT_BOOL* v) override {
    return Call("FormsDesign", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = Doc()->formsDesign ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE ToggleFormsDesign() override {
    return Call("ToggleFormsDesign", {}, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      doc->formsDesign = !doc->formsDesign;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE UndoClear() override {
    return Call("UndoClear", {}, [&] {
      Doc()->doc.undoCount = 0;
      return S_OK;
    });
  }

 private:
  // Passwords never reach the call log in clear.
  static std::string Secret(const VARIANT* password) {
    return OptionalText(password) ? std::string("\"***\"") : std::string("missing");
  }

  template <class T>
  HRESULT Counted(const std::string& member, T** result) {
    return Call(member, {}, [&] {
      Word::CountedCollection* counted = NewCounted(Doc(), member);
      if (counted == nullptr) return E_NOTIMPL;
      // Made for this member: it is a T.
      return GiveOut(result, static_cast<T*>(counted));
    });
  }

  HRESULT DoProtect(long type, VARIANT* password) {
    auto doc = Doc();
    if (doc->doc.protection.type != model::ProtectionType::None)
      Raise(Word::kErrorProtected, u"This method or property is not available because the document is already protected.");
    if (type < 0 || type > 3) Raise(E_INVALIDARG, u"The protection type must be 0 to 3.");
    doc->doc.Protect(static_cast<model::ProtectionType>(type), OptionalText(password).value_or(u""));
    doc->Changed(false);
    return S_OK;
  }
};

}  // namespace

Word::_Document* NewDocumentObject(const std::shared_ptr<DocState>& doc) { return new DocumentObject(doc); }

}  // namespace winsim::office::word
