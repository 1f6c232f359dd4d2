// The document's window and what hangs from it: Window (points, scrolling),
// Panes and Pane, View, Zooms and Zoom, Pages and Page with its Rectangles
// and Breaks. Geometry comes from ViewGeometry only.
#include <cmath>

#include "package/office_log.h"
#include "office/package/file_error.h"
#include "win32/window.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

// Pixels one SmallScroll step moves.
constexpr double kSmallScrollPixels = 20;

// The cast runs from the automation interface to the internal ScreenTarget side of the same
// object, so it succeeds only for classes that implement both. A null pointer also casts to null
// and is refused here, which lets callers pass their argument on unchecked. The returned reference
// holds no count of its own and is good only while the caller's object lives.
ScreenTarget& TargetOf(IDispatch* object) {
  auto* target = dynamic_cast<ScreenTarget*>(object);
  if (target == nullptr) Raise(E_INVALIDARG, u"The object is not a range, shape or rectangle of this document.");
  return *target;
}

// Only leaves a log line; the caller goes on and computes the same answer for every view type.
void NoteNonPrintView(DocState& doc, std::string_view member) {
  if (doc.view.type != 3) Log().info("{}: view type {} answered as print layout", member, doc.view.type);
}

// Keeps no zoom of its own: each call reads or writes the document's view state, so several Zoom
// objects for one document agree at once.
class ZoomObject final : public WordObject<Word::Zoom, Word::IID_Zoom> {
 public:
  explicit ZoomObject(const DocPtr& doc) : WordObject("Word.Zoom", doc) {
    // The getter and setter of a property are entered separately under the same name and number,
    // and the two must stay in step.
    dispatch::Long(Table(), u"PageColumns", 1, [this](long* v) { return get_PageColumns(v); });
    dispatch::PutLong(Table(), u"PageColumns", 1, [this](long v) { return put_PageColumns(v); });
    dispatch::Long(Table(), u"Percentage", 0, [this](long* v) { return get_Percentage(v); });
    dispatch::PutLong(Table(), u"Percentage", 0, [this](long v) { return put_Percentage(v); });
  }
  HRESULT STDMETHODCALLTYPE get_PageColumns(long* v) override {
    return Call("PageColumns", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = Doc()->view.pageColumns;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_PageColumns(long v) override {
    return Call("PageColumns=", {ArgumentText(v)}, [&] {
      // Zero and negative counts are turned away before the stored value is touched.
      if (v < 1) return E_INVALIDARG;
      // A count such as 2 is accepted and reads back as 2, so a script that sets and then checks
      // it carries on, although the page layout does not follow.
      if (v != 1) Log().info("Word.Zoom.PageColumns={}: kept, pages still laid out in one column", v);
      Doc()->view.pageColumns = v;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Percentage(long* v) override {
    return Call("Percentage", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = Doc()->view.zoom;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Percentage(long v) override {
    return Call("Percentage=", {ArgumentText(v)}, [&] {
      // Both limits are allowed: 10 and 500 pass, 9 and 501 are refused with the old zoom still in
      // place. SetZoom makes no such check itself, so this is where the range is kept.
      if (v < 10 || v > 500) Raise(E_INVALIDARG, u"The zoom percentage must be between 10 and 500.");
      // Goes through SetZoom instead of writing the field, because the scroll offset has to be
      // converted along with the zoom.
      SetZoom(*Doc(), v);
      return S_OK;
    });
  }
};

// Like the zoom object, a thin front for the document's view state; two View objects for one
// document show the same settings.
class ViewObject final : public WordObject<Word::View, Word::IID_View> {
 public:
  explicit ViewObject(const DocPtr& doc) : WordObject("Word.View", doc) {
    dispatch::Long(Table(), u"Type", 1, [this](long* v) { return get_Type(v); });
    dispatch::PutLong(Table(), u"Type", 1, [this](long v) { return put_Type(v); });
    dispatch::Object<Word::Zoom>(Table(), u"Zoom", 2, [this](Word::Zoom** r) { return get_Zoom(r); });
    dispatch::PutBool(Table(), u"DisplayPageBoundaries", 3, [this](VARIANT_BOOL v) { return put_DisplayPageBoundaries(v); });
    dispatch::PutBool(Table(), u"ShowRevisionsAndComments", 4,
                      [this](VARIANT_BOOL v) { return put_ShowRevisionsAndComments(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Type(long* v) override {
    return Call("Type", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = Doc()->view.type;
      return S_OK;
    });
  }
  // The type is stored before the repaint so that drawing sees the new value. Values other than 3
  // are logged but still kept, and get_Type reports them back unchanged.
  HRESULT STDMETHODCALLTYPE put_Type(long v) override {
    return Call("Type=", {ArgumentText(v)}, [&] {
      auto doc = Doc();
      if (v != 3) Log().info("Word.View.Type={}: geometry stays print layout, floating shapes hidden", v);
      doc->view.type = v;
      doc->Repaint();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Zoom(Word::Zoom** r) override {
    return Call("Zoom", {}, [&] { return GiveOut(r, new ZoomObject(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE put_DisplayPageBoundaries(VARIANT_BOOL v) override {
    return Call("DisplayPageBoundaries=", {v != VARIANT_FALSE ? "true" : "false"}, [&] {
      // Comparing with VARIANT_FALSE turns any nonzero value into true, so a caller passing 1 gets
      // the same result as one passing VARIANT_TRUE, which is -1.
      Doc()->view.displayPageBoundaries = v != VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_ShowRevisionsAndComments(VARIANT_BOOL v) override {
    return Call("ShowRevisionsAndComments=", {v != VARIANT_FALSE ? "true" : "false"}, [&] {
      Doc()->view.showRevisionsAndComments = v != VARIANT_FALSE;
      return S_OK;
    });
  }
};

// Remembers a zero-based page index, not the page itself. Sizes are looked up in the current
// layout on each call, so after an edit the same object describes whichever page now stands at
// that index.
class PageObject final : public WordObject<Word::Page, Word::IID_Page> {
 public:
  PageObject(const DocPtr& doc, std::size_t page) : WordObject("Word.Page", doc), page_(page) {
    dispatch::Long(Table(), u"Width", 1, [this](long* v) { return get_Width(v); });
    dispatch::Long(Table(), u"Height", 2, [this](long* v) { return get_Height(v); });
    dispatch::Object<Word::Rectangles>(Table(), u"Rectangles", 3, [this](Word::Rectangles** r) { return get_Rectangles(r); });
    dispatch::Object<Word::Breaks>(Table(), u"Breaks", 4, [this](Word::Breaks** r) { return get_Breaks(r); });
  }
  // The layout holds the width in points as a fraction, while the interface returns a whole
  // number, so it is rounded to the nearest: 595.3 reads as 595.
  HRESULT STDMETHODCALLTYPE get_Width(long* v) override {
    return Call("Width", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = std::lround(Setup(*Doc()).widthPt);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Height(long* v) override {
    return Call("Height", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = std::lround(Setup(*Doc()).heightPt);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Rectangles(Word::Rectangles** r) override {
    return Call("Rectangles", {}, [&] {
      using List = ListObject<Word::Rectangles, Word::IID_Rectangles, Word::Rectangle>;
      // The index is copied so that the list's callback captures a plain number instead of this
      // object. The list can then be used after the Page that produced it has been released.
      const std::size_t page = page_;
      return GiveOut(r, new List(
                            "Word.Rectangles", Doc(), [](DocState&) { return 1L; },
                            [page](const DocPtr& d, const VARIANT& index) -> Word::Rectangle* {
                              // Called only to check the index against a count of one; the result
                              // is dropped because there is just one rectangle to return.
                              IndexIn(index, 1);
                              return NewRectangle(d, page);
                            }));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Breaks(Word::Breaks** r) override {
    return Call("Breaks", {}, [&] {
      using List = ListObject<Word::Breaks, Word::IID_Breaks, Word::Break>;
      // Copied for the same reason as in get_Rectangles: the list may outlive this Page.
      const std::size_t page = page_;
      return GiveOut(r, new List(
                            "Word.Breaks", Doc(), [](DocState&) { return 1L; },
                            [page](const DocPtr& d, const VARIANT& index) -> Word::Break* {
                              IndexIn(index, 1);
                              return NewBreak(d, page);
                            }));
    });
  }

 private:
  // The index was valid when the object was made, but the document may have become shorter since,
  // so it is tested on every use. With four pages left, indexes 0 to 3 pass and 4 raises. The
  // reference points into the layout's own page list, so callers read the field they need at once
  // and do not keep it.
  const model::PageSetup& Setup(DocState& doc) const {
    const auto& pages = doc.Layout().Pages();
    if (page_ >= pages.size()) Raise(Word::kErrorNoSuchMember, u"The page no longer exists.");
    return pages[page_].setup;
  }
  std::size_t page_;
};

// Stands for the window's single pane and holds nothing beyond the document, so its View is
// equivalent to the one the window gives out.
class PaneObject final : public WordObject<Word::Pane, Word::IID_Pane> {
 public:
  explicit PaneObject(const DocPtr& doc) : WordObject("Word.Pane", doc) {
    dispatch::Object<Word::View>(Table(), u"View", 1, [this](Word::View** r) { return get_View(r); });
    dispatch::Object<Word::Zooms>(Table(), u"Zooms", 2, [this](Word::Zooms** r) { return get_Zooms(r); });
    dispatch::Object<Word::Pages>(Table(), u"Pages", 3, [this](Word::Pages** r) { return get_Pages(r); });
  }
  HRESULT STDMETHODCALLTYPE get_View(Word::View** r) override {
    return Call("View", {}, [&] { return GiveOut(r, NewView(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_Zooms(Word::Zooms** r) override {
    return Call("Zooms", {}, [&] {
      using List = ListObject<Word::Zooms, Word::IID_Zooms, Word::Zoom>;
      // One zoom serves every view type: geometry is print layout's.
      return GiveOut(r, new List(
                            "Word.Zooms", Doc(), [](DocState&) { return 1L; },
                            [](const DocPtr& d, const VARIANT& index) -> Word::Zoom* {
                              // The index here is a view type from 1 to 7, not a position, so 7 is
                              // accepted although the list counts one item. An index that yields
                              // no number is refused too. Every accepted type leads to the same
                              // stored zoom, and changing it through one changes it for all.
                              const std::optional<long> type = OptionalLong(&index);
                              if (!type || *type < 1 || *type > 7)
                                Raise(Word::kErrorNoSuchMember, u"The requested member of the collection does not exist.");
                              return new ZoomObject(d);
                            }));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Pages(Word::Pages** r) override {
    return Call("Pages", {}, [&] {
      using List = ListObject<Word::Pages, Word::IID_Pages, Word::Page>;
      // The count is taken from the layout whenever it is asked for, not fixed when the list is
      // made, so a list held across edits follows the document.
      return GiveOut(r, new List(
                            "Word.Pages", Doc(), [](DocState& d) { return static_cast<long>(d.Layout().PageCount()); },
                            [](const DocPtr& d, const VARIANT& index) -> Word::Page* {
                              // Callers count pages from one and PageObject from zero: item 3
                              // becomes index 2. The bound is the page count at the moment of the
                              // call.
                              const long n = IndexIn(index, static_cast<long>(d->Layout().PageCount()));
                              return new PageObject(d, static_cast<std::size_t>(n - 1));
                            }));
    });
  }
};

// The entry point for screen geometry and scrolling. Methods that need positions build a fresh
// ViewGeometry from the document on each call, so they work from the current zoom and scroll
// offset, not from values cached here.
class WindowObject final : public WordObject<Word::Window, Word::IID_Window> {
 public:
  explicit WindowObject(const DocPtr& doc) : WordObject("Word.Window", doc) {
    auto& t = Table();
    t.Method(u"GetPoint", 1,
             {com::In(u"ScreenPixelsLeft", VT_BYREF | VT_I4), com::In(u"ScreenPixelsTop", VT_BYREF | VT_I4),
              com::In(u"ScreenPixelsWidth", VT_BYREF | VT_I4), com::In(u"ScreenPixelsHeight", VT_BYREF | VT_I4),
              com::In(u"obj", VT_DISPATCH)},
             [this](com::Arguments& a, VARIANT&) {
               // The results go into locals first, and the caller's variables are written only on
               // success, so a failed call leaves them as they were.
               long l = 0, tp = 0, w = 0, h = 0;
               const HRESULT hr = GetPoint(&l, &tp, &w, &h, a[4].pdispVal);
               if (SUCCEEDED(hr)) {
                 *a[0].plVal = l;
                 *a[1].plVal = tp;
                 *a[2].plVal = w;
                 *a[3].plVal = h;
               }
               return hr;
             });
    dispatch::Object<Word::Pane>(t, u"ActivePane", 2, [this](Word::Pane** r) { return get_ActivePane(r); });
    dispatch::Object<Word::Panes>(t, u"Panes", 3, [this](Word::Panes** r) { return get_Panes(r); });
    dispatch::Object<Word::View>(t, u"View", 4, [this](Word::View** r) { return get_View(r); });
    t.Method(u"RangeFromPoint", 5, {com::In(u"x", VT_I4), com::In(u"y", VT_I4)}, [this](com::Arguments& a, VARIANT& result) {
      IDispatch* range = nullptr;
      return dispatch::ObjectResult(result, RangeFromPoint(a[0].lVal, a[1].lVal, &range), range);
    });
    dispatch::Long(t, u"VerticalPercentScrolled", 6, [this](long* v) { return get_VerticalPercentScrolled(v); });
    dispatch::PutLong(t, u"VerticalPercentScrolled", 6, [this](long v) { return put_VerticalPercentScrolled(v); });
    // The address of the argument slot is passed, so Start is never a null pointer on this path.
    // The null tests in the method serve callers that use the interface directly.
    t.Method(u"ScrollIntoView", 7, {com::In(u"obj", VT_DISPATCH), com::Optional(u"Start")},
             [this](com::Arguments& a, VARIANT&) { return ScrollIntoView(a[0].pdispVal, &a[1]); });
    t.Method(u"SmallScroll", 8,
             {com::Optional(u"Down"), com::Optional(u"Up"), com::Optional(u"ToRight"), com::Optional(u"ToLeft")},
             [this](com::Arguments& a, VARIANT&) { return SmallScroll(&a[0], &a[1], &a[2], &a[3]); });
  }

  HRESULT STDMETHODCALLTYPE GetPoint(long* left, long* top, long* width, long* height, IDispatch* object) override {
    return Call("GetPoint", {object == nullptr ? "nothing" : "object"}, [&] {
      // All four outputs are checked before any work, so the method never fills some and then
      // fails on another.
      if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
      auto doc = Doc();
      NoteNonPrintView(*doc, "Word.Window.GetPoint");
      ScreenTarget& target = TargetOf(object);
      const ViewGeometry geometry(*doc);
      // The object works out its own box in screen pixels, as fractions. Each of the four numbers
      // is then rounded by itself, so left plus width can miss the true right edge by a pixel:
      // 10.4 and 20.4 give 10 and 20, while the edge lies at 30.8.
      const ScreenRect box = target.ScreenBox(*doc, geometry);
      *left = std::lround(box.left);
      *top = std::lround(box.top);
      *width = std::lround(box.width);
      *height = std::lround(box.height);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_ActivePane(Word::Pane** r) override {
    return Call("ActivePane", {}, [&] { return GiveOut(r, NewPane(Doc())); });
  }
  HRESULT STDMETHODCALLTYPE get_Panes(Word::Panes** r) override {
    return Call("Panes", {}, [&] {
      using List = ListObject<Word::Panes, Word::IID_Panes, Word::Pane>;
      return GiveOut(r, new List(
                            "Word.Panes", Doc(), [](DocState&) { return 1L; },
                            [](const DocPtr& d, const VARIANT& index) -> Word::Pane* {
                              IndexIn(index, 1);
                              return NewPane(d);
                            }));
    });
  }
  HRESULT STDMETHODCALLTYPE get_View(Word::View** r) override {
    return Call("View", {}, [&] { return GiveOut(r, NewView(Doc())); });
  }
  // Works in two steps, from screen pixels to a place on a page and from there to a text position.
  // If either step finds nothing the call still succeeds, with the result left null, so callers
  // must test the pointer and not just the return code.
  HRESULT STDMETHODCALLTYPE RangeFromPoint(long x, long y, IDispatch** result) override {
    return Call("RangeFromPoint", {ArgumentText(x), ArgumentText(y)}, [&] {
      if (result == nullptr) return E_POINTER;
      *result = nullptr;
      auto doc = Doc();
      NoteNonPrintView(*doc, "Word.Window.RangeFromPoint");
      const ViewGeometry geometry(*doc);
      const std::optional<PagePosition> at = geometry.PageAt(x, y);
      if (!at) return S_OK;
      // PageAt numbers pages from zero and PositionAt from one, hence the added 1: a hit on the
      // first page is passed on as page 1.
      const std::optional<std::size_t> position = geometry.Layout().PositionAt(at->page + 1, at->x, at->y);
      // The range built from a hit starts and ends at the same position, so it marks a spot and
      // contains no text.
      if (!position) return S_OK;
      *result = NewRange(doc, *position, *position);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_VerticalPercentScrolled(long* percent) override {
    return Call("VerticalPercentScrolled", {}, [&] {
      if (percent == nullptr) return E_POINTER;
      auto doc = Doc();
      const ViewGeometry geometry(*doc);
      *percent = std::lround(100.0 * doc->view.scroll / geometry.ScrollRange());
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_VerticalPercentScrolled(long percent) override {
    return Call("VerticalPercentScrolled=", {ArgumentText(percent)}, [&] {
      auto doc = Doc();
      const ViewGeometry geometry(*doc);
      // The share is turned into a whole pixel offset. With a scroll range of 1250, 33 percent is
      // 412.5 and becomes 413, which still reads back as 33.
      SetScroll(*doc, std::round(percent * geometry.ScrollRange() / 100.0));
      return S_OK;
    });
  }
  // Scrolls vertically only, and only when the object is not already wholly inside the page
  // window.
  HRESULT STDMETHODCALLTYPE ScrollIntoView(IDispatch* object, VARIANT* start) override {
    return Call("ScrollIntoView", {object == nullptr ? "nothing" : "object", start == nullptr ? "missing" : ArgumentText(*start)},
                [&] {
                  auto doc = Doc();
                  ScreenTarget& target = TargetOf(object);
                  const ViewGeometry geometry(*doc);
                  const ScreenRect box = target.ScreenBox(*doc, geometry);
                  // GetClientRect reports coordinates relative to the window itself, starting at
                  // 0, 0, while the object's box is in screen pixels. ClientToScreen supplies the
                  // offset that makes the two comparable.
                  RECT client{};
                  GetClientRect(doc->windows.page, &client);
                  POINT origin{};
                  ClientToScreen(doc->windows.page, &origin);
                  const double top = origin.y, bottom = origin.y + (client.bottom - client.top);
                  // Touching an edge counts as visible. An object taller than the window can never
                  // pass this test, so it is aligned again on every call.
                  if (box.top >= top && box.top + box.height <= bottom) return S_OK;
                  // A missing Start becomes -1 and so means true: align the object's top with the
                  // window's top. Only an explicit zero aligns the bottoms.
                  const bool toTop = OptionalLong(start).value_or(-1) != 0;
                  // For a window from 100 to 700 and a box at 900 with height 50, the shift is 800
                  // to the top or 250 to the bottom. A box above the window, at 40, gives -60 for
                  // the top and so scrolls back.
                  const double shift = toTop ? box.top - top : box.top + box.height - bottom;
                  SetScroll(*doc, doc->view.scroll + shift);
                  return S_OK;
                });
  }
  HRESULT STDMETHODCALLTYPE SmallScroll(VARIANT* down, VARIANT* up, VARIANT* toRight, VARIANT* toLeft) override {
    return Call("SmallScroll",
                {down == nullptr ? "missing" : ArgumentText(*down), up == nullptr ? "missing" : ArgumentText(*up),
                 toRight == nullptr ? "missing" : ArgumentText(*toRight),
                 toLeft == nullptr ? "missing" : ArgumentText(*toLeft)},
                [&] {
                  auto doc = Doc();
                  // A sideways request is only logged. Any vertical part of the same call is still
                  // carried out below.
                  if (OptionalLong(toRight).value_or(0) != 0 || OptionalLong(toLeft).value_or(0) != 0)
                    Log().info("Word.Window.SmallScroll: pages fit the window's width; no horizontal scrolling");
                  // Down and Up offset each other: Down 3 with Up 1 leaves two steps, or 40
                  // pixels. A negative result scrolls towards the start of the document.
                  const long steps = OptionalLong(down).value_or(0) - OptionalLong(up).value_or(0);
                  SetScroll(*doc, doc->view.scroll + kSmallScrollPixels * steps);
                  return S_OK;
                });
  }
};

}  // namespace

// The order matters. The old scroll range must be read before the zoom changes, and a second
// ViewGeometry must be built afterwards to get the new range. With 300 of 1200 scrolled the share
// is 0.25, so a new range of 2400 puts the offset at 600.
void SetZoom(DocState& doc, long percent) {
  // The same share of the document stays at the window's top.
  const double before = ViewGeometry(doc).ScrollRange();
  // When there is nothing to scroll the range is not positive, and the share is set to 0 instead
  // of dividing by it.
  const double share = before > 0 ? doc.view.scroll / before : 0;
  doc.view.zoom = percent;
  SetScroll(doc, share * ViewGeometry(doc).ScrollRange());
}

// These stand outside the unnamed namespace so that other sources can create the objects without
// seeing their classes. Each call makes a new wrapper around the same document, so two pointers
// that differ may still stand for the same window, pane or view.
Word::Window* NewWindow(const DocPtr& doc) { return new WindowObject(doc); }
Word::Pane* NewPane(const DocPtr& doc) { return new PaneObject(doc); }
Word::View* NewView(const DocPtr& doc) { return new ViewObject(doc); }

}  // namespace winsim::office::word
