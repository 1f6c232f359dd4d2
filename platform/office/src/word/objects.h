// The pieces every Word-like COM object is made of: the base that holds its
// document weakly and answers QueryInterface for its one interface, the
// door each raw member goes through (call log, faults, errors), the helpers
// that list a raw member in the IDispatch table, and the generic counted
// and indexed collections. The factories at the end make the objects the
// members hand out, each with one reference for the caller.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "office/host/member_call.h"
#include "winsim/com/dispatch_table.h"
#include "word/geometry.h"
#include "word/session.h"

namespace winsim::office::word {

// What a member of an object whose document has closed answers.
inline constexpr HRESULT kDisconnected = static_cast<HRESULT>(0x80010108);

// Log a member outside the model and answer E_NOTIMPL.
HRESULT NotModelled(std::string_view member, std::string_view what);

// A VARIANT argument as a number; nullopt when omitted. Raises
// DISP_E_TYPEMISMATCH when it is no number.
std::optional<long> OptionalLong(const VARIANT* value);
std::optional<double> OptionalDouble(const VARIANT* value);
std::optional<std::u16string> OptionalText(const VARIANT* value);
// Writes a BSTR out parameter.
HRESULT PutText(BSTR* out, std::u16string_view text);
HRESULT PutText(BSTR* out, const std::string& utf8);
std::string Utf8Of(BSTR text);
std::u16string TextOf(BSTR text);

// Hands an object out through an out parameter (takes over its reference).
template <class T, class U>
HRESULT GiveOut(T** out, U* object) {
  if (out == nullptr) {
    if (object != nullptr) object->Release();
    return E_POINTER;
  }
  *out = object;
  return S_OK;
}

// More: further interfaces the object answers besides its dual one.
template <class Interface, const IID& Iid, class... More>
class WordObject : public com::DispatchObject<Interface, More...> {
 public:
  // "Word.Range": the prefix of its members in the call log.
  WordObject(std::string memberPrefix, std::shared_ptr<DocState> doc)
      : com::DispatchObject<Interface, More...>(std::u16string(memberPrefix.begin(), memberPrefix.end())),
        prefix_(std::move(memberPrefix)),
        doc_(doc) {}

 protected:
  // The member door: "Word.Range.Text" for member "Text".
  HRESULT Call(std::string_view member, std::initializer_list<std::string> arguments,
               const std::function<HRESULT()>& body) {
    return Member(prefix_ + "." + std::string(member), arguments, body);
  }
  // The document, kept alive for the member's run; raises when it closed.
  std::shared_ptr<DocState> Doc() const {
    std::shared_ptr<DocState> doc = doc_.lock();
    if (!doc || doc->closed) Raise(kDisconnected, u"The object invoked has disconnected from its clients.");
    return doc;
  }
  std::weak_ptr<DocState> WeakDoc() const { return doc_; }

  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Iid) return static_cast<Interface*>(this);
    return nullptr;
  }

 private:
  std::string prefix_;
  std::weak_ptr<DocState> doc_;
};

// --- listing raw members in the dispatch table ---------------------------------
namespace dispatch {
using com::Arguments;
using com::DispatchTable;

void Long(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(long*)> get);
void Float(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(float*)> get);
void Bool(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(VARIANT_BOOL*)> get);
void Text(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(BSTR*)> get);
void PutLong(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(long)> put);
void PutFloat(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(float)> put);
void PutBool(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(VARIANT_BOOL)> put);
void PutText(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(BSTR)> put);
// An object-valued property or method without arguments.
template <class T>
void Object(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT(T**)> get) {
  t.Get(std::move(name), id, [get](Arguments&, VARIANT& result) {
    T* object = nullptr;
    const HRESULT hr = get(&object);
    if (SUCCEEDED(hr) && object != nullptr) com::SetResult(result, static_cast<IDispatch*>(object));
    if (object != nullptr) object->Release();
    return hr;
  });
}
// The result of a raw member that returns an object through its last
// parameter, for table handlers. The object is read by reference, after
// the call that fills it has run.
template <class T>
HRESULT ObjectResult(VARIANT& result, HRESULT hr, T*& object) {
  if (SUCCEEDED(hr) && object != nullptr) com::SetResult(result, static_cast<IDispatch*>(object));
  if (object != nullptr) object->Release();
  return hr;
}
void Method(DispatchTable& t, std::u16string name, DISPID id, std::function<HRESULT()> call);
}  // namespace dispatch

// --- generic collections ----------------------------------------------------------
// A collection the model only counts.
template <class Interface, const IID& Iid>
class CountObject final : public WordObject<Interface, Iid> {
 public:
  CountObject(std::string prefix, std::shared_ptr<DocState> doc, std::function<long(DocState&)> count)
      : WordObject<Interface, Iid>(std::move(prefix), std::move(doc)), count_(std::move(count)) {
    dispatch::Long(this->Table(), u"Count", 1, [this](long* n) { return get_Count(n); });
  }
  HRESULT STDMETHODCALLTYPE get_Count(long* count) override {
    return this->Call("Count", {}, [&] {
      if (count == nullptr) return E_POINTER;
      *count = count_(*this->Doc());
      return S_OK;
    });
  }

 private:
  std::function<long(DocState&)> count_;
};

// A collection with Count and Item(index): the item maker answers a new
// object for a 1-based number or a name, or raises.
template <class Interface, const IID& Iid, class Element>
class ListObject : public WordObject<Interface, Iid> {
 public:
  using Count = std::function<long(DocState&)>;
  using Maker = std::function<Element*(const std::shared_ptr<DocState>&, const VARIANT&)>;

  ListObject(std::string prefix, std::shared_ptr<DocState> doc, Count count, Maker item)
      : WordObject<Interface, Iid>(std::move(prefix), std::move(doc)), count_(std::move(count)), item_(std::move(item)) {
    dispatch::Long(this->Table(), u"Count", 1, [this](long* n) { return get_Count(n); });
    this->Table().Method(u"Item", 0, {com::In(u"Index", VT_VARIANT)}, [this](com::Arguments& args, VARIANT& result) {
      Element* element = nullptr;
      return dispatch::ObjectResult(result, Item(&args[0], &element), element);
    });
  }
  HRESULT STDMETHODCALLTYPE get_Count(long* count) override {
    return this->Call("Count", {}, [&] {
      if (count == nullptr) return E_POINTER;
      *count = count_(*this->Doc());
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Item(VARIANT* index, Element** result) override {
    return this->Call("Item", {index == nullptr ? std::string("missing") : ArgumentText(*index)}, [&] {
      if (index == nullptr || result == nullptr) return E_POINTER;
      return GiveOut(result, item_(this->Doc(), *index));
    });
  }

 private:
  Count count_;
  Maker item_;
};

// A 1-based index argument within [1, count], or the missing-member error.
long IndexIn(const VARIANT& index, long count);

// --- factories ----------------------------------------------------------------------
using DocPtr = std::shared_ptr<DocState>;
Word::Range* NewRange(const DocPtr& doc, std::size_t start, std::size_t end);
Word::Range* NewShapeTextRange(const DocPtr& doc, model::ElementId shape);
Word::PageSetup* NewPageSetup(const DocPtr& doc, std::size_t section);
Word::Shape* NewShape(const DocPtr& doc, model::ElementId shape);
Word::Shapes* NewShapes(const DocPtr& doc);
Word::InlineShapes* NewInlineShapes(const DocPtr& doc);
Word::Bookmarks* NewBookmarks(const DocPtr& doc);
Word::Sections* NewSections(const DocPtr& doc);
Word::Frames* NewFrames(const DocPtr& doc);
Word::Variables* NewVariables(const DocPtr& doc);
Word::Window* NewWindow(const DocPtr& doc);
Word::Pane* NewPane(const DocPtr& doc);
Word::View* NewView(const DocPtr& doc);
Word::Selection* NewSelection(const DocPtr& doc);
Word::Rectangle* NewRectangle(const DocPtr& doc, std::size_t page);
Word::Break* NewBreak(const DocPtr& doc, std::size_t page);
Word::Bookmark* NewBookmark(const DocPtr& doc, const std::string& name);
Word::Frame* NewFrame(const DocPtr& doc, std::size_t start, std::size_t end);
// The collections Document counts, by their member name ("Characters", ...).
Word::CountedCollection* NewCounted(const DocPtr& doc, std::string_view member);

// The main-story positions of a Range object of ours; nothing for other
// objects (a text box's range, a shape).
std::optional<std::pair<std::size_t, std::size_t>> MainStoryBounds(IDispatch* object, DocState& doc);

// The story range of a main-story object (Range, Bookmark's range, ...),
// for GetPoint, ScrollIntoView and RangeFromPoint's answers.
struct ScreenTarget {
  virtual ~ScreenTarget() = default;
  // The object's screen box; raises when it has none.
  virtual ScreenRect ScreenBox(DocState& doc, const ViewGeometry& geometry) = 0;
};

// Zoom percentage of a document's window, keeping the share scrolled.
void SetZoom(DocState& doc, long percent);

// The page range [first position, end of its last line) of a page (0-based).
std::pair<std::size_t, std::size_t> PageRange(const layout::DocumentLayout& layout, std::size_t page);

}  // namespace winsim::office::word
