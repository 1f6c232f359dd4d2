// Floating shapes: the Shapes collection (with AddPicture and AddTextbox),
// Shape and its TextFrame, Fill, PictureFormat and WrapFormat.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "office/package/file_error.h"
#include "package/office_log.h"
#include "package/utf.h"
#include "winsim/machine.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

// Office's true is -1. Getters answer exactly that, while setters here take any nonzero number as
// true.
constexpr long kMsoTrue = -1;
constexpr long kMsoFalse = 0;
constexpr HRESULT kPictureRefused = E_FAIL;

// The COM objects keep a shape's id and come through here on each call, so one that outlives its
// shape gets an error instead of a stale reference. Use the returned reference before shapes are
// added or deleted, and do not store it.
model::FloatingShape& ShapeOf(DocState& doc, model::ElementId id) {
  model::FloatingShape* shape = doc.doc.FindShape(id);
  if (shape == nullptr) Raise(Word::kErrorNoSuchMember, u"The shape has been deleted.");
  return *shape;
}

// Where a new shape is anchored: the paragraph holding the anchor range's
// start (else the selection's), and that character in it.
struct Anchor {
  // 0 means that no paragraph has been chosen yet, which AnchorOf relies on.
  model::ElementId paragraph = 0;
  std::size_t offset = 0;
};

// Turns the optional Anchor argument into a paragraph and an offset in it. An omitted, null or
// non-object argument falls back to the start of the selection.
Anchor AnchorOf(DocState& doc, const VARIANT* anchor) {
  std::size_t position = doc.selection.start;
  // Script callers may wrap the argument in a by-reference variant; one such layer is taken off.
  const VARIANT* a = anchor != nullptr && anchor->vt == (VT_BYREF | VT_VARIANT) ? anchor->pvarVal : anchor;
  if (a != nullptr && (a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN) && a->pdispVal != nullptr) {
    const auto bounds = MainStoryBounds(a->pdispVal, doc);
    // An object without bounds in this document is an error. It does not fall back to the
    // selection, which would put the shape where nobody asked for it.
    if (!bounds) Raise(E_INVALIDARG, u"The anchor must be a range of the document.");
    position = bounds->first;
  }
  Anchor found;
  for (const model::ParagraphSpan& span : doc.doc.Paragraphs()) {
    // The first paragraph is taken unconditionally as a fallback, and later ones replace it while
    // they start at or before the position. With spans 0 to 5 and 6 to 10, position 8 first gives
    // offset 5 in the first paragraph, then offset 2 in the second.
    if (found.paragraph == 0 || span.start <= position) {
      found.paragraph = span.paragraph->id;
      // The offset is held inside the paragraph's text: position 14 in a last span of 6 to 10
      // gives 4. A position before the span gives 0, since the unsigned subtraction would wrap
      // round to a huge number.
      found.offset = position < span.start ? 0 : std::min(position, span.end) - span.start;
    }
    // Spans come in document order, so the first one whose end reaches the position settles the
    // answer.
    if (position <= span.end) break;
  }
  return found;
}

// The anchor's character, once the model has placed the shape in its paragraph.
void Place(model::FloatingShape& shape, const Anchor& anchor) {
  // The offset only makes sense in the paragraph it was measured in. If the model anchored the
  // shape elsewhere, its own offset stays.
  if (shape.anchorParagraph == anchor.paragraph) shape.anchorOffset = anchor.offset;
}

// The write-only Visible of a shape's fill. It holds the shape's id and not the shape, as the
// other format objects below do.
class FillObject final : public WordObject<Word::FillFormat, Word::IID_FillFormat> {
 public:
  FillObject(const DocPtr& doc, model::ElementId id) : WordObject("Word.FillFormat", doc), id_(id) {
    dispatch::PutLong(Table(), u"Visible", 1, [this](long v) { return put_Visible(v); });
  }
  HRESULT STDMETHODCALLTYPE put_Visible(long visible) override {
    return Call("Visible=", {ArgumentText(visible)}, [&] {
      auto doc = Doc();
      // Checked before the shape is looked up, so in a protected document the protection error
      // comes first, even for a deleted shape.
      doc->RequireUnprotected();
      ShapeOf(*doc, id_).fillVisible = visible != kMsoFalse;
      doc->ShapesChanged();
      return S_OK;
    });
  }

 private:
  model::ElementId id_;
};

class PictureFormatObject final : public WordObject<Word::PictureFormat, Word::IID_PictureFormat> {
 public:
  PictureFormatObject(const DocPtr& doc, model::ElementId id) : WordObject("Word.PictureFormat", doc), id_(id) {
    dispatch::PutLong(Table(), u"TransparencyColor", 1, [this](long v) { return put_TransparencyColor(v); });
  }
  HRESULT STDMETHODCALLTYPE put_TransparencyColor(long colour) override {
    return Call("TransparencyColor=", {ArgumentText(colour)}, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      // The caller speaks 0xBBGGRR, the model 0xRRGGBB.
      const auto c = static_cast<std::uint32_t>(colour);
      // Swaps the outer bytes and keeps the green one. Orange, RGB(255, 128, 0), arrives as
      // 0x0080FF: FF moves to the top, 80 stays and 00 moves to the bottom, giving 0xFF8000. A
      // fourth byte is masked off.
      ShapeOf(*doc, id_).transparencyColor = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      doc->ShapesChanged();
      return S_OK;
    });
  }

 private:
  model::ElementId id_;
};

class WrapFormatObject final : public WordObject<Word::WrapFormat, Word::IID_WrapFormat> {
 public:
  WrapFormatObject(const DocPtr& doc, model::ElementId id) : WordObject("Word.WrapFormat", doc), id_(id) {
    dispatch::PutLong(Table(), u"Type", 1, [this](long v) { return put_Type(v); });
  }
  HRESULT STDMETHODCALLTYPE put_Type(long type) override {
    return Call("Type=", {ArgumentText(type)}, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      model::FloatingShape& shape = ShapeOf(*doc, id_);
      // Word's WdWrapType numbers.
      switch (type) {
        case 0: shape.wrap = model::Wrap::Square; break;
        case 1: shape.wrap = model::Wrap::Tight; break;
        case 2: shape.wrap = model::Wrap::Through; break;
        // Types 3 and 5 both mean no wrapping and differ only in behindText, so both fields have
        // to be set together.
        case 3: shape.wrap = model::Wrap::None; shape.behindText = false; break;
        case 4: shape.wrap = model::Wrap::TopAndBottom; break;
        case 5: shape.wrap = model::Wrap::None; shape.behindText = true; break;
        // Leaves before ShapesChanged, so a refused type alters nothing and counts no undo entry.
        default: return NotModelled("Word.WrapFormat.Type=", "this wrap type");
      }
      doc->ShapesChanged();
      return S_OK;
    });
  }

 private:
  model::ElementId id_;
};

class TextFrameObject final : public WordObject<Word::TextFrame, Word::IID_TextFrame> {
 public:
  TextFrameObject(const DocPtr& doc, model::ElementId id) : WordObject("Word.TextFrame", doc), id_(id) {
    dispatch::Object<Word::Range>(Table(), u"TextRange", 1, [this](Word::Range** r) { return get_TextRange(r); });
  }
  HRESULT STDMETHODCALLTYPE get_TextRange(Word::Range** result) override {
    return Call("TextRange", {}, [&] {
      auto doc = Doc();
      // The kind is tested here and not when the frame is handed out: TextFrame of a picture
      // succeeds, and only its TextRange raises.
      if (ShapeOf(*doc, id_).kind != model::ShapeKind::TextBox)
        Raise(E_FAIL, u"This shape has no text frame.");
      return GiveOut(result, NewShapeTextRange(doc, id_));
    });
  }

 private:
  model::ElementId id_;
};

// The face of one floating shape, top-level or inside a group. Simple setters go through Edit and
// numeric getters through Read, so the checks and the repaint sit in one place.
class ShapeObject final : public WordObject<Word::Shape, Word::IID_Shape>, public ScreenTarget {
 public:
  ShapeObject(const DocPtr& doc, model::ElementId id) : WordObject("Word.Shape", doc), id_(id) {
    auto& t = Table();
    // A property's getter and setter share one number, as IDispatch tells them apart by the kind
    // of call. Late-bound callers may keep these numbers, so do not renumber them.
    dispatch::Text(t, u"Name", 1, [this](BSTR* v) { return get_Name(v); });
    dispatch::PutText(t, u"Name", 1, [this](BSTR v) { return put_Name(v); });
    dispatch::Long(t, u"Type", 2, [this](long* v) { return get_Type(v); });
    dispatch::Text(t, u"AlternativeText", 3, [this](BSTR* v) { return get_AlternativeText(v); });
    dispatch::Float(t, u"Left", 4, [this](float* v) { return get_Left(v); });
    dispatch::PutFloat(t, u"Left", 4, [this](float v) { return put_Left(v); });
    dispatch::Float(t, u"Top", 5, [this](float* v) { return get_Top(v); });
    dispatch::PutFloat(t, u"Top", 5, [this](float v) { return put_Top(v); });
    dispatch::Float(t, u"Width", 6, [this](float* v) { return get_Width(v); });
    dispatch::PutFloat(t, u"Width", 6, [this](float v) { return put_Width(v); });
    dispatch::Float(t, u"Height", 7, [this](float* v) { return get_Height(v); });
    dispatch::PutFloat(t, u"Height", 7, [this](float v) { return put_Height(v); });
    dispatch::Object<Word::Range>(t, u"Anchor", 8, [this](Word::Range** r) { return get_Anchor(r); });
    dispatch::Object<Word::TextFrame>(t, u"TextFrame", 9, [this](Word::TextFrame** r) { return get_TextFrame(r); });
    dispatch::Long(t, u"Visible", 10, [this](long* v) { return get_Visible(v); });
    dispatch::PutLong(t, u"Visible", 10, [this](long v) { return put_Visible(v); });
    dispatch::Object<Word::FillFormat>(t, u"Fill", 11, [this](Word::FillFormat** r) { return get_Fill(r); });
    dispatch::Object<Word::PictureFormat>(t, u"PictureFormat", 12,
                                          [this](Word::PictureFormat** r) { return get_PictureFormat(r); });
    dispatch::Object<Word::WrapFormat>(t, u"WrapFormat", 13, [this](Word::WrapFormat** r) { return get_WrapFormat(r); });
    dispatch::Long(t, u"RelativeHorizontalPosition", 14, [this](long* v) { return get_RelativeHorizontalPosition(v); });
    dispatch::PutLong(t, u"RelativeHorizontalPosition", 14, [this](long v) { return put_RelativeHorizontalPosition(v); });
    dispatch::Long(t, u"RelativeVerticalPosition", 15, [this](long* v) { return get_RelativeVerticalPosition(v); });
    dispatch::PutLong(t, u"RelativeVerticalPosition", 15, [this](long v) { return put_RelativeVerticalPosition(v); });
    t.Method(u"ZOrder", 16, {com::In(u"ZOrderCmd", VT_I4)}, [this](com::Arguments& a, VARIANT&) { return ZOrder(a[0].lVal); });
    t.Method(u"IncrementLeft", 17, {com::In(u"Increment", VT_R4)},
             [this](com::Arguments& a, VARIANT&) { return IncrementLeft(a[0].fltVal); });
    t.Method(u"IncrementTop", 18, {com::In(u"Increment", VT_R4)},
             [this](com::Arguments& a, VARIANT&) { return IncrementTop(a[0].fltVal); });
    dispatch::Method(t, u"Delete", 19, [this] { return Delete(); });
    dispatch::Object<Word::GroupShapes>(t, u"GroupItems", 20, [this](Word::GroupShapes** r) { return get_GroupItems(r); });
  }

  // Defined further down, because it creates a GroupShapesObject and that class has to be complete
  // first.
  HRESULT STDMETHODCALLTYPE get_GroupItems(Word::GroupShapes** result) override;

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
    return Call("Name", {}, [&] { return word::PutText(name, Shape(*Doc()).name); });
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
    return Edit("Name=", {ArgumentText(TextOf(name))}, [&](model::FloatingShape& s) { s.name = Utf8Of(name); });
  }
  HRESULT STDMETHODCALLTYPE get_Type(long* type) override {
    // The enum value is answered as it is, so renumbering ShapeKind would change what callers see.
    return Call("Type", {}, [&] {
      if (type == nullptr) return E_POINTER;
      *type = static_cast<long>(Shape(*Doc()).kind);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_AlternativeText(BSTR* text) override {
    return Call("AlternativeText", {}, [&] { return word::PutText(text, Shape(*Doc()).alternativeText); });
  }
  // The four measures share Read, which is told by a member pointer which field to fetch.
  HRESULT STDMETHODCALLTYPE get_Left(float* v) override { return Read("Left", v, &model::FloatingShape::leftPt); }
  HRESULT STDMETHODCALLTYPE get_Top(float* v) override { return Read("Top", v, &model::FloatingShape::topPt); }
  HRESULT STDMETHODCALLTYPE get_Width(float* v) override { return Read("Width", v, &model::FloatingShape::widthPt); }
  HRESULT STDMETHODCALLTYPE get_Height(float* v) override { return Read("Height", v, &model::FloatingShape::heightPt); }
  HRESULT STDMETHODCALLTYPE put_Left(float v) override {
    return Edit("Left=", {ArgumentText(double{v})}, [&](model::FloatingShape& s) { s.leftPt = v; });
  }
  HRESULT STDMETHODCALLTYPE put_Top(float v) override {
    return Edit("Top=", {ArgumentText(double{v})}, [&](model::FloatingShape& s) { s.topPt = v; });
  }
  HRESULT STDMETHODCALLTYPE put_Width(float v) override {
    return Edit("Width=", {ArgumentText(double{v})}, [&](model::FloatingShape& s) { s.widthPt = v; });
  }
  HRESULT STDMETHODCALLTYPE put_Height(float v) override {
    return Edit("Height=", {ArgumentText(double{v})}, [&](model::FloatingShape& s) { s.heightPt = v; });
  }
  HRESULT STDMETHODCALLTYPE get_Anchor(Word::Range** result) override {
    return Call("Anchor", {}, [&] {
      auto doc = Doc();
      const model::ElementId anchor = Shape(*doc).anchorParagraph;
      // Answers the whole paragraph with its mark and not the exact anchor character: a paragraph
      // from 6 to 10 with a mark of length 1 gives 6 to 11.
      for (const model::ParagraphSpan& span : doc->doc.Paragraphs())
        if (span.paragraph->id == anchor) return GiveOut(result, NewRange(doc, span.start, span.end + span.markLength));
      // Reached when no paragraph has the anchor's id. The caller then gets an empty range at the
      // start of the document.
      return GiveOut(result, NewRange(doc, 0, 0));
    });
  }
  HRESULT STDMETHODCALLTYPE get_TextFrame(Word::TextFrame** result) override {
    return Call("TextFrame", {}, [&] {
      auto doc = Doc();
      // Called only for its check: a deleted shape raises here, before a frame object is made for
      // it. Fill, PictureFormat and WrapFormat do the same.
      Shape(*doc);
      return GiveOut(result, new TextFrameObject(doc, id_));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Visible(long* visible) override {
    return Call("Visible", {}, [&] {
      if (visible == nullptr) return E_POINTER;
      *visible = Shape(*Doc()).visible ? kMsoTrue : kMsoFalse;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Visible(long visible) override {
    return Edit("Visible=", {ArgumentText(visible)}, [&](model::FloatingShape& s) { s.visible = visible != kMsoFalse; });
  }
  HRESULT STDMETHODCALLTYPE get_Fill(Word::FillFormat** result) override {
    return Call("Fill", {}, [&] {
      auto doc = Doc();
      Shape(*doc);
      return GiveOut(result, new FillObject(doc, id_));
    });
  }
  HRESULT STDMETHODCALLTYPE get_PictureFormat(Word::PictureFormat** result) override {
    return Call("PictureFormat", {}, [&] {
      auto doc = Doc();
      Shape(*doc);
      return GiveOut(result, new PictureFormatObject(doc, id_));
    });
  }
  HRESULT STDMETHODCALLTYPE get_WrapFormat(Word::WrapFormat** result) override {
    return Call("WrapFormat", {}, [&] {
      auto doc = Doc();
      Shape(*doc);
      return GiveOut(result, new WrapFormatObject(doc, id_));
    });
  }
  HRESULT STDMETHODCALLTYPE get_RelativeHorizontalPosition(long* frame) override {
    return ReadFrame("RelativeHorizontalPosition", frame, &model::FloatingShape::horizontalFrame);
  }
  HRESULT STDMETHODCALLTYPE put_RelativeHorizontalPosition(long frame) override {
    return WriteFrame("RelativeHorizontalPosition=", frame, &model::FloatingShape::horizontalFrame);
  }
  HRESULT STDMETHODCALLTYPE get_RelativeVerticalPosition(long* frame) override {
    return ReadFrame("RelativeVerticalPosition", frame, &model::FloatingShape::verticalFrame);
  }
  HRESULT STDMETHODCALLTYPE put_RelativeVerticalPosition(long frame) override {
    return WriteFrame("RelativeVerticalPosition=", frame, &model::FloatingShape::verticalFrame);
  }
  HRESULT STDMETHODCALLTYPE ZOrder(long command) override {
    return Call("ZOrder", {ArgumentText(command)}, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      // Looked up for every command, including those that pass only the id on, so a deleted shape
      // raises before the model is touched.
      model::FloatingShape& shape = Shape(*doc);
      // MsoZOrderCmd: 0 front, 1 back, 4 in front of text, 5 behind text.
      switch (command) {
        // The two stacking commands count their own undo entry inside the model, so nothing is
        // added for them here.
        case 0: doc->doc.BringToFront(id_); break;
        case 1: doc->doc.SendToBack(id_); break;
        // Setting the flag is a plain write that the model does not notice, so this case and the
        // next have to count the change themselves.
        case 4: shape.behindText = false; doc->doc.Changed(); break;
        case 5: shape.behindText = true; doc->doc.Changed(); break;
        // Returns past the repaint below, with the shape untouched.
        default: return NotModelled("Word.Shape.ZOrder", "this z-order command");
      }
      // By now each accepted command has counted its change. Passing true would count it a second
      // time.
      doc->ShapesChanged(/*counted=*/false);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE IncrementLeft(float points) override {
    // Adds to the stored offset, whatever frame that counts from: 72 points and an increment of
    // -12 give 60. Negative values move the shape left.
    return Edit("IncrementLeft", {ArgumentText(double{points})}, [&](model::FloatingShape& s) { s.leftPt += points; });
  }
  HRESULT STDMETHODCALLTYPE IncrementTop(float points) override {
    return Edit("IncrementTop", {ArgumentText(double{points})}, [&](model::FloatingShape& s) { s.topPt += points; });
  }
  HRESULT STDMETHODCALLTYPE Delete() override {
    return Call("Delete", {}, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      // Raises if the shape is already gone, so a second Delete reports an error instead of
      // passing quietly.
      Shape(*doc);
      doc->doc.DeleteShape(id_);
      // A selection that still named the deleted id would point at nothing, so it shrinks to an
      // insertion point at its own start. A selection of something else is left alone.
      if (doc->selection.shape == id_) doc->selection = {SelectionType::InsertionPoint, doc->selection.start,
                                                         doc->selection.start, 0};
      doc->ShapesChanged(/*counted=*/false);
      return S_OK;
    });
  }

  // Runs outside Call, so the error for a deleted shape goes straight to whoever asked for the
  // box.
  ScreenRect ScreenBox(DocState& doc, const ViewGeometry& geometry) override {
    return geometry.ShapeRect(Shape(doc));
  }

 private:
  model::FloatingShape& Shape(DocState& doc) const { return ShapeOf(doc, id_); }

  // The model keeps points as double and the interface answers float, so a value may come back
  // slightly rounded.
  HRESULT Read(const char* member, float* out, double model::FloatingShape::*field) {
    return Call(member, {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = static_cast<float>(Shape(*Doc()).*field);
      return S_OK;
    });
  }
  // The common path of the simple setters: find the document, refuse if protected, change the
  // shape, then count one undo entry and repaint. An error on the way skips the last step. The
  // change function should only set fields, because adding or deleting shapes could invalidate the
  // reference it is given.
  HRESULT Edit(const char* member, std::initializer_list<std::string> arguments,
               const std::function<void(model::FloatingShape&)>& change) {
    return Call(member, arguments, [&] {
      auto doc = Doc();
      doc->RequireUnprotected();
      change(Shape(*doc));
      doc->ShapesChanged();
      return S_OK;
    });
  }
  HRESULT ReadFrame(const char* member, long* out, model::Frame model::FloatingShape::*field) {
    return Call(member, {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = static_cast<long>(Shape(*Doc()).*field);
      return S_OK;
    });
  }
  HRESULT WriteFrame(const char* member, long frame, model::Frame model::FloatingShape::*field) {
    return Call(member, {ArgumentText(frame)}, [&] {
      // Only the numbers 0 to 2 pass, so the cast below cannot store a value outside that range.
      // The test comes before the document is fetched, so a bad number gets this answer first.
      if (frame < 0 || frame > 2) return NotModelled(member, "this frame");
      auto doc = Doc();
      doc->RequireUnprotected();
      // The Left/Top numbers stay: they now count from the new frame.
      Shape(*doc).*field = static_cast<model::Frame>(frame);
      doc->ShapesChanged();
      return S_OK;
    });
  }

  // An id survives changes to the shape list, which a pointer or an index would not.
  model::ElementId id_;
};

// A group's members, as Word gives them: by index or by name.
class GroupShapesObject final : public ListObject<Word::GroupShapes, Word::IID_GroupShapes, Word::Shape> {
 public:
  // Both functions capture the group's id and look the group up afresh, so the count and the items
  // follow later changes, and a deleted group raises.
  GroupShapesObject(const DocPtr& doc, model::ElementId group)
      : ListObject(
            "Word.GroupShapes", doc,
            [group](DocState& d) { return static_cast<long>(ShapeOf(d, group).groupItems.size()); },
            [group](const DocPtr& d, const VARIANT& index) -> Word::Shape* {
              std::vector<model::FloatingShape>& members = ShapeOf(*d, group).groupItems;
              if (index.vt == VT_BSTR) {
                const std::string name = Utf8Of(index.bstrVal);
                // Goes through the members in stored order, so of two with the same name the first
                // is returned.
                for (const model::FloatingShape& member : members)
                  if (member.name == name) return NewShape(d, member.id);
                Raise(Word::kErrorNoSuchMember, u"The item with the specified name wasn't found.");
              }
              // Collections count from 1, as Visual Basic expects, so index 1 becomes members[0]
              // below.
              const long n = IndexIn(index, static_cast<long>(members.size()));
              return NewShape(d, members[n - 1].id);
            }) {}
};

HRESULT ShapeObject::get_GroupItems(Word::GroupShapes** result) {
  return Call("GroupItems", {}, [&] {
    auto doc = Doc();
    // Other kinds of shape raise here instead of answering an empty collection.
    if (Shape(*doc).kind != model::ShapeKind::Group) Raise(E_FAIL, u"This member can only be accessed for a group.");
    return GiveOut(result, new GroupShapesObject(doc, id_));
  });
}

// Lists the document's top-level shapes and creates new ones. It keeps no list, so an object
// fetched earlier also sees shapes added since.
class ShapesObject final : public ListObject<Word::Shapes, Word::IID_Shapes, Word::Shape> {
 public:
  explicit ShapesObject(const DocPtr& doc)
      : ListObject(
            "Word.Shapes", doc, [](DocState& d) { return static_cast<long>(d.doc.shapes.size()); },
            [](const DocPtr& d, const VARIANT& index) -> Word::Shape* {
              if (index.vt == VT_BSTR) {
                // Names are looked up by the model here, whereas a group searches its own members.
                model::FloatingShape* shape = d->doc.FindShape(Utf8Of(index.bstrVal));
                if (shape == nullptr) Raise(Word::kErrorNoSuchMember, u"The item with the specified name wasn't found.");
                return NewShape(d, shape->id);
              }
              // The index is a place in the current list, so a deletion shifts the later ones:
              // remove item 1 of three and the old item 2 answers to 1. A loop that deletes should
              // run from the last item down.
              const long n = IndexIn(index, static_cast<long>(d->doc.shapes.size()));
              return NewShape(d, d->doc.shapes[n - 1].id);
            }) {
    Table().Method(u"AddPicture", 2,
                   {com::In(u"FileName", VT_BSTR), com::Optional(u"LinkToFile"), com::Optional(u"SaveWithDocument"),
                    com::Optional(u"Left"), com::Optional(u"Top"), com::Optional(u"Width"), com::Optional(u"Height"),
                    com::Optional(u"Anchor")},
                   [this](com::Arguments& a, VARIANT& result) {
                     Word::Shape* shape = nullptr;
                     return dispatch::ObjectResult(
                         result, AddPicture(a[0].bstrVal, &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &shape), shape);
                   });
    Table().Method(u"AddTextbox", 3,
                   {com::In(u"Orientation", VT_I4), com::In(u"Left", VT_R4), com::In(u"Top", VT_R4),
                    com::In(u"Width", VT_R4), com::In(u"Height", VT_R4), com::Optional(u"Anchor")},
                   [this](com::Arguments& a, VARIANT& result) {
                     Word::Shape* shape = nullptr;
                     return dispatch::ObjectResult(
                         result, AddTextbox(a[0].lVal, a[1].fltVal, a[2].fltVal, a[3].fltVal, a[4].fltVal, &a[5], &shape),
                         shape);
                   });
  }

  HRESULT STDMETHODCALLTYPE AddPicture(BSTR fileName, VARIANT* linkToFile, VARIANT* saveWithDocument, VARIANT* left,
                                       VARIANT* top, VARIANT* width, VARIANT* height, VARIANT* anchor,
                                       Word::Shape** result) override {
    return Call("AddPicture",
                {ArgumentText(TextOf(fileName)), Text(linkToFile), Text(saveWithDocument), Text(left), Text(top),
                 Text(width), Text(height), Text(anchor)},
                [&]() -> HRESULT {
                  // Refused before anything is read or added, since the caller could not receive
                  // the new shape.
                  if (result == nullptr) return E_POINTER;
                  auto doc = Doc();
                  doc->RequireUnprotected();
                  // An omitted or zero LinkToFile embeds the picture. Any other number asks for a
                  // link, which is not modelled.
                  if (OptionalLong(linkToFile).value_or(0) != 0)
                    return NotModelled("Word.Shapes.AddPicture", "a linked picture");
                  const std::filesystem::path file = ToHostPath(TextOf(fileName));
                  // Binary mode keeps the bytes as they are; text mode on Windows would alter line
                  // ends inside the picture.
                  std::ifstream in(file, std::ios::binary);
                  // The message quotes the path as the caller wrote it and not the host path it
                  // was turned into.
                  if (!in) Raise(kPictureRefused, u"The picture file could not be read: " + TextOf(fileName));
                  std::ostringstream bytes;
                  bytes << in.rdbuf();
                  // Settled before the model is changed, so a bad anchor raises with no shape
                  // added.
                  const Anchor at = AnchorOf(*doc, anchor);
                  try {
                    // Left and Top default to 0, but Width and Height are passed on as optionals,
                    // so the model can tell an omitted size from a given one.
                    model::FloatingShape& shape =
                        doc->doc.AddPicture(bytes.str(), at.paragraph, OptionalDouble(left).value_or(0),
                                            OptionalDouble(top).value_or(0), OptionalDouble(width), OptionalDouble(height));
                    Place(shape, at);
                    // Copied out while the reference is fresh; from here on the id is all that is
                    // needed.
                    const model::ElementId id = shape.id;
                    // The model's AddPicture has counted the undo entry already, so this only
                    // repaints.
                    doc->ShapesChanged(/*counted=*/false);
                    return GiveOut(result, NewShape(doc, id));
                  } catch (const FileError& error) {
                    // Turns the model's file error into one the caller's script can catch, with
                    // the same code as an unreadable file.
                    Raise(kPictureRefused, detail::Utf16(error.what()));
                  }
                });
  }
  HRESULT STDMETHODCALLTYPE AddTextbox(long orientation, float left, float top, float width, float height,
                                       VARIANT* anchor, Word::Shape** result) override {
    return Call("AddTextbox",
                {ArgumentText(orientation), ArgumentText(double{left}), ArgumentText(double{top}),
                 ArgumentText(double{width}), ArgumentText(double{height}), Text(anchor)},
                [&]() -> HRESULT {
                  if (result == nullptr) return E_POINTER;
                  auto doc = Doc();
                  doc->RequireUnprotected();
                  // Only 1, horizontal, is laid out as asked. Other orientations still create the
                  // box, and the log tells why it looks horizontal.
                  if (orientation != 1) Log().info("Word.Shapes.AddTextbox: orientation {} laid out as horizontal", orientation);
                  // As for pictures, the anchor is settled first, so a bad one leaves the document
                  // unchanged.
                  const Anchor at = AnchorOf(*doc, anchor);
                  model::FloatingShape& shape = doc->doc.AddTextBox(at.paragraph, left, top, width, height);
                  Place(shape, at);
                  const model::ElementId id = shape.id;
                  // AddTextBox has counted the change in the model, so counting is switched off
                  // here too.
                  doc->ShapesChanged(/*counted=*/false);
                  return GiveOut(result, NewShape(doc, id));
                });
  }

 private:
  static std::string Text(const VARIANT* v) { return v == nullptr ? "missing" : ArgumentText(*v); }
};

}  // namespace

// Does not check that the id exists; a wrong one shows at the first member call, when ShapeOf
// raises.
Word::Shape* NewShape(const DocPtr& doc, model::ElementId shape) { return new ShapeObject(doc, shape); }

Word::Shapes* NewShapes(const DocPtr& doc) { return new ShapesObject(doc); }

}  // namespace winsim::office::word
