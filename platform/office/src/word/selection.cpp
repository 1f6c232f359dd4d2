// Selection: what a click or a move left selected in the active document.
#include "package/office_log.h"
#include "package/utf.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

// Word's WdUnits / WdGoToItem / WdGoToDirection / WdCollapseDirection.
constexpr long kUnitStory = 6;
// An omitted What falls back to this, so GoTo with nothing but a Count is a page move.
constexpr long kGoToPage = 1;
constexpr long kGoToBookmark = -1;
// Also stands in for an omitted Which. Any other Which is answered as not modelled for pages, and
// is not looked at for bookmarks.
constexpr long kGoToAbsolute = 1;
constexpr long kCollapseEnd = 0;

// Keeps no selection of its own: the members read and write the document's shared SelectionState,
// so two Selection objects of one document give the same answers.
class SelectionObject final : public WordObject<Word::Selection, Word::IID_Selection> {
 public:
  explicit SelectionObject(const DocPtr& doc) : WordObject("Word.Selection", doc) {
    auto& t = Table();
    dispatch::Long(t, u"Type", 1, [this](long* v) { return get_Type(v); });
    t.Method(u"HomeKey", 2, {com::Optional(u"Unit"), com::Optional(u"Extend")}, [this](com::Arguments& a, VARIANT& result) {
      long moved = 0;
      const HRESULT hr = HomeKey(&a[0], &a[1], &moved);
      // The distance becomes the call's result only on success, so a refused unit does not hand
      // back a misleading 0.
      if (SUCCEEDED(hr)) com::SetResult(result, static_cast<LONG>(moved));
      return hr;
    });
    t.Method(u"GoTo", 3, {com::Optional(u"What"), com::Optional(u"Which"), com::Optional(u"Count"), com::Optional(u"Name")},
             [this](com::Arguments& a, VARIANT& result) {
               Word::Range* range = nullptr;
               return dispatch::ObjectResult(result, GoTo(&a[0], &a[1], &a[2], &a[3], &range), range);
             });
    dispatch::Object<Word::Range>(t, u"Range", 4, [this](Word::Range** r) { return get_Range(r); });
    t.Method(u"Collapse", 5, {com::Optional(u"Direction")}, [this](com::Arguments& a, VARIANT&) { return Collapse(&a[0]); });
  }

  HRESULT STDMETHODCALLTYPE get_Type(long* type) override {
    return Call("Type", {}, [&] {
      if (type == nullptr) return E_POINTER;
      *type = static_cast<long>(Doc()->selection.type);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE HomeKey(VARIANT* unit, VARIANT* extend, long* moved) override {
    return Call("HomeKey", {Text(unit), Text(extend)}, [&] {
      auto doc = Doc();
      // Word's own default unit is the line, 5, which is not modelled. A caller therefore has to
      // pass the story unit, 6, and leaving Unit out is refused.
      if (OptionalLong(unit).value_or(5) != kUnitStory) return NotModelled("Word.Selection.HomeKey", "a unit other than the story");
      if (OptionalLong(extend).value_or(0) != 0) return NotModelled("Word.Selection.HomeKey", "extending the selection");
      // Read before the reset below, because the old start is the distance moved: a selection from
      // 120 to 135 answers 120, and one already at 0 answers 0.
      const std::size_t from = doc->selection.start;
      doc->selection = {SelectionType::InsertionPoint, 0, 0, 0};
      if (moved != nullptr) *moved = static_cast<long>(from);
      doc->Repaint();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE GoTo(VARIANT* what, VARIANT* which, VARIANT* count, VARIANT* name, Word::Range** result) override {
    return Call("GoTo", {Text(what), Text(which), Text(count), Text(name)}, [&] {
      // Tested first, so a call that cannot receive its range leaves the selection where it was.
      if (result == nullptr) return E_POINTER;
      auto doc = Doc();
      const long item = OptionalLong(what).value_or(kGoToPage);
      std::size_t start = 0, end = 0;
      if (item == kGoToPage) {
        if (OptionalLong(which).value_or(kGoToAbsolute) != kGoToAbsolute)
          return NotModelled("Word.Selection.GoTo", "a relative page move");
        const layout::DocumentLayout& layout = doc->Layout();
        const long pages = static_cast<long>(layout.PageCount());
        // Counts outside the document stop at its first or last page: in three pages, 9 gives page
        // 3 and 0 gives page 1.
        const long page = std::clamp(OptionalLong(count).value_or(1), 1L, pages);
        // PageRange takes an index from zero, hence the minus one. Only the start of the page is
        // used, which leaves an insertion point there.
        start = end = PageRange(layout, static_cast<std::size_t>(page - 1)).first;
      } else if (item == kGoToBookmark) {
        const std::optional<std::u16string> bookmark = OptionalText(name);
        // A missing name and an unknown name both end as a null mark, so they raise the same
        // error.
        const model::Bookmark* mark = bookmark ? doc->doc.FindBookmark(detail::Utf8(*bookmark)) : nullptr;
        if (mark == nullptr) Raise(Word::kErrorNoSuchMember, u"The requested member of the collection does not exist.");
        start = mark->start;
        end = mark->end;
      } else {
        return NotModelled("Word.Selection.GoTo", "this target kind");
      }
      // A bookmark from 40 to 52 becomes a text selection, while an empty one at 40 becomes an
      // insertion point. The final 0 drops any selected floating shape.
      doc->selection = {start == end ? SelectionType::InsertionPoint : SelectionType::Text, start, end, 0};
      doc->Repaint();
      return GiveOut(result, NewRange(doc, start, end));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Range(Word::Range** result) override {
    return Call("Range", {}, [&] {
      auto doc = Doc();
      return GiveOut(result, NewRange(doc, doc->selection.start, doc->selection.end));
    });
  }
  HRESULT STDMETHODCALLTYPE Collapse(VARIANT* direction) override {
    return Call("Collapse", {Text(direction)}, [&] {
      auto doc = Doc();
      SelectionState& s = doc->selection;
      // Only 0 picks the end; an omitted Direction or another number picks the start. A selection
      // from 10 to 25 collapses to 25 for 0 and to 10 otherwise.
      const std::size_t at = OptionalLong(direction).value_or(1) == kCollapseEnd ? s.end : s.start;
      // The position was copied out above because this overwrites both ends, through the
      // reference, in the document's own state.
      s = {SelectionType::InsertionPoint, at, at, 0};
      return S_OK;
    });
  }

 private:
  static std::string Text(const VARIANT* v) { return v == nullptr ? "missing" : ArgumentText(*v); }
};

}  // namespace

Word::Selection* NewSelection(const DocPtr& doc) { return new SelectionObject(doc); }

}  // namespace winsim::office::word
