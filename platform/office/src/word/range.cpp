// Range (a stretch of the main story, or a text box's text), PageSetup, and
// the objects that only have a range: Bookmark, Rectangle, Break, Frame.
#include <algorithm>

#include "package/office_log.h"
#include "package/utf.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

// Word's WdInformation numbers the model answers.
constexpr long kActiveEndPageNumber = 3;
constexpr long kNumberOfPagesInDocument = 4;
constexpr long kHorizontalPositionRelativeToPage = 5;
constexpr long kVerticalPositionRelativeToPage = 6;
constexpr long kWithInTable = 12;

// One class for two kinds of range. A shape id of 0 means a stretch of the main story, given by
// start_ and end_; another id means the text of that shape, taken whole and without regard to the
// positions. The shape is held by id and looked up at each use, so its deletion shows up as an
// error instead of a dangling pointer.
class RangeObject final : public WordObject<Word::Range, Word::IID_Range, Word::RangeTextViews>, public ScreenTarget {
 public:
  RangeObject(const DocPtr& doc, std::size_t start, std::size_t end, model::ElementId shape)
      : WordObject("Word.Range", doc), start_(start), end_(end), shape_(shape) {
    auto& t = Table();
    // Id 0 is the default member in Automation, so naming the object alone in a script reads or
    // sets its text.
    dispatch::Text(t, u"Text", 0, [this](BSTR* v) { return get_Text(v); });
    dispatch::PutText(t, u"Text", 0, [this](BSTR v) { return put_Text(v); });
    t.Get(u"Information", 1, [this](com::Arguments& args, VARIANT& result) {
      // get_Information writes the type and the value straight over the variant, so whatever the
      // result held has to be freed first.
      VariantClear(&result);
      return get_Information(args[0].lVal, &result);
    }, {com::In(u"Type", VT_I4)});
    dispatch::Object<Word::PageSetup>(t, u"PageSetup", 2, [this](Word::PageSetup** r) { return get_PageSetup(r); });
  }

  HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) override {
    return Call("Text", {}, [&] {
      auto doc = Doc();
      // A text box's text is short enough to go through the ordinary helper, which makes its own
      // null check on the out parameter.
      if (shape_ != 0) return word::PutText(text, Shape(*doc).text);
      const auto [start, end] = Bounds(*doc);
      // Written straight into the answer: the whole story can be tens of
      // megabytes, and every copy of it costs.
      if (text == nullptr) return E_POINTER;
      *text = SysAllocStringLen(nullptr, static_cast<UINT>(end - start));
      if (*text == nullptr) return E_OUTOFMEMORY;
      // With a null source SysAllocStringLen reserves the length and a terminator but leaves the
      // characters unset, so CopyText has to fill each of the end - start places; a range from 5
      // to 12 needs 7.
      doc->doc.CopyText(start, end, *text);
      return S_OK;
    });
  }
  // Gives the length of what get_Text would return without building the text, counted in UTF-16
  // units: a character outside the basic plane counts as 2.
  HRESULT STDMETHODCALLTYPE get_TextLength(long* length) override {
    return Call("TextLength", {}, [&] {
      if (length == nullptr) return E_POINTER;
      auto doc = Doc();
      if (shape_ != 0) {
        *length = static_cast<long>(Shape(*doc).text.size());
      } else {
        const auto [start, end] = Bounds(*doc);
        *length = static_cast<long>(end - start);
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE VisitText(Word::RangeTextViews::Visitor visit, void* context) override {
    return Call("VisitText", {}, [&] {
      if (visit == nullptr) return E_POINTER;
      auto doc = Doc();
      if (shape_ != 0) {
        // The visitor sees the shape's own string, not a copy, so the view holds only until that
        // text is next changed.
        const std::u16string& text = Shape(*doc).text;
        visit(context, text.data(), text.size());
        return S_OK;
      }
      const auto [start, end] = Bounds(*doc);
      // The callback can run more than once for one range, so a visitor has to join the pieces
      // itself. Each piece is a pointer with a length, and no terminator should be relied on.
      doc->doc.VisitText(start, end, [&](std::u16string_view view) { visit(context, view.data(), view.size()); });
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Text(BSTR text) override {
    return Call("Text=", {ArgumentText(TextOf(text))}, [&] {
      auto doc = Doc();
      // The main story is turned down before protection is checked, so it answers E_NOTIMPL in a
      // protected document too.
      if (shape_ == 0) return NotModelled("Word.Range.Text=", "replacing main-story text");
      // Raises before anything is written, so a refused change leaves the text as it was.
      doc->RequireUnprotected();
      Shape(*doc).text = TextOf(text);
      // The text was set through a plain reference, which tells the document nothing; Changed
      // reports the edit and has to come after it.
      doc->Changed();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Information(long type, VARIANT* value) override {
    return Call("Information", {ArgumentText(type)}, [&]() -> HRESULT {
      if (value == nullptr) return E_POINTER;
      auto doc = Doc();
      const auto [start, end] = Bounds(*doc);
      const layout::DocumentLayout& layout = doc->Layout();
      switch (type) {
        case kActiveEndPageNumber:
          // An empty range has no last character and asks for its own position: 200 to 200 looks
          // up 200, while 100 to 200 looks up 199.
          value->vt = VT_I4;
          // The end is one past the range's last character, which may open
          // the next page: Word answers the page the last character is on.
          value->lVal = static_cast<LONG>(layout.PageOf(end > start ? end - 1 : end));
          return S_OK;
        case kNumberOfPagesInDocument:
          value->vt = VT_I4;
          value->lVal = static_cast<LONG>(layout.PageCount());
          return S_OK;
        case kHorizontalPositionRelativeToPage:
        case kVerticalPositionRelativeToPage: {
          // Only the range's start counts here, however far the range reaches; one lookup serves
          // both types, which differ in the side of the box they take.
          const layout::Box box = layout.PositionOf(start);
          value->vt = VT_R4;
          value->fltVal = static_cast<float>(type == kHorizontalPositionRelativeToPage ? box.left : box.top);
          return S_OK;
        }
        case kWithInTable:
          value->vt = VT_BOOL;
          // The start alone decides, so a range that begins before a table and ends inside it
          // answers false.
          value->boolVal = doc->doc.InTable(start) ? VARIANT_TRUE : VARIANT_FALSE;
          return S_OK;
        default:
          return NotModelled("Word.Range.Information", "this information type");
      }
    });
  }
  HRESULT STDMETHODCALLTYPE get_PageSetup(Word::PageSetup** result) override {
    return Call("PageSetup", {}, [&] {
      auto doc = Doc();
      const std::size_t start = Bounds(*doc).first;
      // The last section is the answer when no paragraph reaches the start. The document must have
      // at least one section, or size() - 1 would wrap.
      std::size_t section = doc->doc.sections.size() - 1;
      // The first paragraph that ends at or after the start wins, which relies on the spans coming
      // in story order. With ends at 10 and 25, a start of 10 picks the first paragraph and 11 the
      // second.
      for (const model::ParagraphSpan& span : doc->doc.Paragraphs())
        if (start <= span.end) {
          section = doc->doc.SectionOf(span.paragraph->id);
          break;
        }
      return GiveOut(result, NewPageSetup(doc, section));
    });
  }

  ScreenRect ScreenBox(DocState& doc, const ViewGeometry& geometry) override {
    // A text box's range answers with the box of the whole shape, not of its text. ScreenBox runs
    // outside Call, so a deleted shape raises into the caller's own member.
    if (shape_ != 0) return geometry.ShapeRect(Shape(doc));
    const auto [start, end] = Bounds(doc);
    return geometry.RangeRect(start, end);
  }

  void* FindInterface(REFIID riid) override {
    // The result travels as a void pointer, so the cast has to pick the RangeTextViews base here;
    // the address of another base would lead to the wrong method table. The remaining interfaces
    // are left to the base class.
    if (riid == Word::IID_RangeTextViews) return static_cast<Word::RangeTextViews*>(this);
    return WordObject::FindInterface(riid);
  }

  bool MainStory() const { return shape_ == 0; }
  // Positions kept inside the story as it is now.
  std::pair<std::size_t, std::size_t> Bounds(DocState& doc) const {
    // The start is cut to the story's length first, which keeps std::clamp's lower limit from
    // passing its upper one. A stored 50 to 80 becomes 50 to 60 in a story of 60 and 40 to 40 in
    // one of 40; a stored end before the start gives an empty range at the start.
    const std::size_t length = doc.StoryLength();
    const std::size_t start = std::min(start_, length);
    return {start, std::clamp(end_, start, length)};
  }

 private:
  // Must only be called with a shape id other than 0. The reference points into the document, so
  // use it within the member at hand and do not keep it.
  model::FloatingShape& Shape(DocState& doc) const {
    model::FloatingShape* shape = doc.doc.FindShape(shape_);
    if (shape == nullptr) Raise(Word::kErrorNoSuchMember, u"The shape of this range has been deleted.");
    return *shape;
  }

  // Kept as they were given: edits to the document do not move them, and Bounds only pulls a copy
  // back inside the story.
  std::size_t start_, end_;
  model::ElementId shape_;
};

// Keeps the number of a section, not its values, so each getter reads the settings as they are at
// that moment.
class PageSetupObject final : public WordObject<Word::PageSetup, Word::IID_PageSetup> {
 public:
  PageSetupObject(const DocPtr& doc, std::size_t section) : WordObject("Word.PageSetup", doc), section_(section) {
    auto& t = Table();
    dispatch::Float(t, u"LeftMargin", 1, [this](float* v) { return get_LeftMargin(v); });
    dispatch::Float(t, u"RightMargin", 2, [this](float* v) { return get_RightMargin(v); });
    dispatch::Float(t, u"TopMargin", 3, [this](float* v) { return get_TopMargin(v); });
    dispatch::Float(t, u"BottomMargin", 4, [this](float* v) { return get_BottomMargin(v); });
    dispatch::Float(t, u"PageWidth", 5, [this](float* v) { return get_PageWidth(v); });
    dispatch::Float(t, u"PageHeight", 6, [this](float* v) { return get_PageHeight(v); });
    dispatch::Long(t, u"Orientation", 7, [this](long* v) { return get_Orientation(v); });
  }
  HRESULT STDMETHODCALLTYPE get_LeftMargin(float* v) override { return Value("LeftMargin", v, &model::PageSetup::leftPt); }
  HRESULT STDMETHODCALLTYPE get_RightMargin(float* v) override { return Value("RightMargin", v, &model::PageSetup::rightPt); }
  HRESULT STDMETHODCALLTYPE get_TopMargin(float* v) override { return Value("TopMargin", v, &model::PageSetup::topPt); }
  HRESULT STDMETHODCALLTYPE get_BottomMargin(float* v) override {
    return Value("BottomMargin", v, &model::PageSetup::bottomPt);
  }
  HRESULT STDMETHODCALLTYPE get_PageWidth(float* v) override { return Value("PageWidth", v, &model::PageSetup::widthPt); }
  HRESULT STDMETHODCALLTYPE get_PageHeight(float* v) override { return Value("PageHeight", v, &model::PageSetup::heightPt); }
  // Word's own numbers: wdOrientPortrait is 0 and wdOrientLandscape is 1.
  HRESULT STDMETHODCALLTYPE get_Orientation(long* v) override {
    return Call("Orientation", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = Setup(*Doc()).landscape ? 1 : 0;
      return S_OK;
    });
  }

 private:
  // Shared by the margin and size getters, which pass the model's field as a pointer to member.
  // The null check comes before Doc(), so a null out parameter answers E_POINTER even when the
  // document has closed. The model's double is narrowed to the interface's float.
  HRESULT Value(const char* member, float* out, double model::PageSetup::*field) {
    return Call(member, {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = static_cast<float>(Setup(*Doc()).*field);
      return S_OK;
    });
  }
  const model::PageSetup& Setup(DocState& doc) const {
    // A section number past the end falls back to the last section: 3 with two sections left reads
    // index 1. With no section at all at() throws.
    return doc.doc.sections.at(std::min(section_, doc.doc.sections.size() - 1));
  }
  std::size_t section_;
};

// An object whose one member is its Range.
template <class Interface, const IID& Iid>
class HolderObject final : public WordObject<Interface, Iid>, public ScreenTarget {
 public:
  using Bounds = std::function<std::pair<std::size_t, std::size_t>(DocState&)>;
  using Box = std::function<ScreenRect(DocState&, const ViewGeometry&)>;

  // The two functions run at each use and are handed the document then, so the answers follow its
  // present state. They should not capture the document's shared_ptr, which would keep it alive
  // past its closing.
  HolderObject(std::string prefix, const DocPtr& doc, Bounds bounds, Box box)
      : WordObject<Interface, Iid>(std::move(prefix), doc), bounds_(std::move(bounds)), box_(std::move(box)) {
    dispatch::Object<Word::Range>(this->Table(), u"Range", 1, [this](Word::Range** r) { return get_Range(r); });
  }
  HRESULT STDMETHODCALLTYPE get_Range(Word::Range** result) override {
    return this->Call("Range", {}, [&] {
      auto doc = this->Doc();
      const auto [start, end] = bounds_(*doc);
      // The new Range gets the positions of this moment as plain numbers and does not follow the
      // holder if it moves later.
      return GiveOut(result, NewRange(doc, start, end));
    });
  }
  ScreenRect ScreenBox(DocState& doc, const ViewGeometry& geometry) override {
    // A box function, when given, takes the place of the range's own box; without one the range
    // decides what shows on the screen.
    if (box_) return box_(doc, geometry);
    const auto [start, end] = bounds_(doc);
    return geometry.RangeRect(start, end);
  }

 private:
  Bounds bounds_;
  Box box_;
};

}  // namespace

Word::Range* NewRange(const DocPtr& doc, std::size_t start, std::size_t end) {
  // Shape id 0 marks a main-story range; the positions may lie past the story's end, since Bounds
  // cuts them at each use.
  return new RangeObject(doc, start, end, 0);
}

Word::Range* NewShapeTextRange(const DocPtr& doc, model::ElementId shape) { return new RangeObject(doc, 0, 0, shape); }

Word::PageSetup* NewPageSetup(const DocPtr& doc, std::size_t section) { return new PageSetupObject(doc, section); }

Word::Rectangle* NewRectangle(const DocPtr& doc, std::size_t page) {
  // The range covers the page's text, but the screen box is the page inside its margins, so it
  // keeps its size on a page with little or no text. The page counts from 0 and is looked up in
  // the layout at each use.
  return new HolderObject<Word::Rectangle, Word::IID_Rectangle>(
      "Word.Rectangle", doc, [page](DocState& d) { return PageRange(d.Layout(), page); },
      [page](DocState&, const ViewGeometry& g) { return g.BodyRect(page); });
}

Word::Break* NewBreak(const DocPtr& doc, std::size_t page) {
  return new HolderObject<Word::Break, Word::IID_Break>(
      "Word.Break", doc,
      [page](DocState& d) {
        // Only the first position of the page is taken, so the break is an empty range where that
        // page's text starts.
        const std::size_t start = PageRange(d.Layout(), page).first;
        return std::pair{start, start};
      },
      nullptr);
}

Word::Bookmark* NewBookmark(const DocPtr& doc, const std::string& name) {
  return new HolderObject<Word::Bookmark, Word::IID_Bookmark>(
      "Word.Bookmark", doc,
      [name](DocState& d) {
        // Looked up by name at each use, so the object follows a bookmark that moves and raises
        // once the name is gone. The name is captured by value because the factory's argument does
        // not outlive the call.
        const model::Bookmark* mark = d.doc.FindBookmark(name);
        if (mark == nullptr) Raise(Word::kErrorNoSuchMember, u"The bookmark has been deleted.");
        return std::pair{mark->start, mark->end};
      },
      nullptr);
}

// Unlike a bookmark, a frame has its positions fixed when it is made. The Range it hands out cuts
// them to the story in Bounds.
Word::Frame* NewFrame(const DocPtr& doc, std::size_t start, std::size_t end) {
  return new HolderObject<Word::Frame, Word::IID_Frame>(
      "Word.Frame", doc, [start, end](DocState&) { return std::pair{start, end}; }, nullptr);
}

std::optional<std::pair<std::size_t, std::size_t>> MainStoryBounds(IDispatch* object, DocState& doc) {
  auto* range = dynamic_cast<RangeObject*>(object);
  // A text box's range is turned away because its stored positions are 0 and 0, which would pass
  // for the start of the main story. A bookmark or another holder is no RangeObject and gives
  // nothing either; its Range has to be passed instead.
  if (range != nullptr && range->MainStory()) return range->Bounds(doc);
  return std::nullopt;
}

}  // namespace winsim::office::word
