// Shapes on a sheet: the collection, each Shape, its TextFrame2.TextRange
// and PictureFormat.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "dispatch_glue.h"
#include "office/package/file_error.h"
#include "package/office_log.h"
#include "winsim/machine.h"

namespace winsim::office::excel {

namespace {

// Any change to the drawing of a sheet whose drawing objects are protected.
void RefuseIfProtected(const model::Sheet& sheet) {
  // Raise does not return, so callers simply go on to their change after this line.
  if (sheet.protection.drawingObjects) Raise(kExcelError, u"The sheet is protected: its shapes cannot be changed.");
}

// The hosts keep a shape on the sheet: a place above or left of the first
// cell becomes its edge (and a negative place would not survive the file).
float OnSheet(float pt) { return pt < 0 ? 0.0f : pt; }

// Holds a copy of the text, not a link to the shape: a range fetched earlier keeps the old text
// when the shape changes, and still answers after the shape is deleted.
class TextRange final : public HostObject<Excel::TextRange2> {
 public:
  explicit TextRange(std::u16string text) : HostObject(u"Excel.TextRange2", Excel::IID_TextRange2), text_(std::move(text)) {
    using I = Excel::TextRange2;
    glue::GetText<I>(Table(), u"Text", 1, this, &I::get_Text);
  }
  HRESULT STDMETHODCALLTYPE get_Text(BSTR* out) override {
    return Member("Excel.TextRange2.Text", {}, [&] {
      *out = MakeBstr(text_);
      return S_OK;
    });
  }

 private:
  std::u16string text_;
};

// Takes its copy of the text when Shape::get_TextFrame2 runs, and hands a further copy to each
// TextRange it makes.
class TextFrame final : public HostObject<Excel::TextFrame2> {
 public:
  explicit TextFrame(std::u16string text) : HostObject(u"Excel.TextFrame2", Excel::IID_TextFrame2), text_(std::move(text)) {
    using I = Excel::TextFrame2;
    glue::GetObject<I>(Table(), u"TextRange", 1, this, &I::get_TextRange);
  }
  HRESULT STDMETHODCALLTYPE get_TextRange(Excel::TextRange2** out) override {
    return Member("Excel.TextFrame2.TextRange", {},
                  [&] { return HandOut(Ptr<Excel::TextRange2>::Adopt(new TextRange(text_)), out); });
  }

 private:
  std::u16string text_;
};

// PictureFormat holds a Shape and Shape creates a PictureFormat. The bodies of PictureFormat's
// members follow the Shape class, because they need it complete.
class Shape;

// Offers one property that can only be set. It has no checks of its own but goes through
// Shape::Change.
class PictureFormat final : public HostObject<Excel::PictureFormat> {
 public:
  explicit PictureFormat(Ptr<Shape> shape);
  HRESULT STDMETHODCALLTYPE put_TransparencyColor(LONG bgr) override;

 private:
  // Keeps the Shape object alive, though the shape in the model may be gone by then; Change finds
  // that out on each call.
  Ptr<Shape> shape_;
};

// A handle made of a workbook, a sheet id and a shape id. Each call looks the shape up again, so
// objects held by a caller survive moves within the list, and a deleted shape raises an error
// instead of leaving a dangling pointer. Reads go through Target; changes go through Prepare,
// mostly by way of Change.
class Shape final : public HostObject<Excel::Shape> {
 public:
  Shape(Ptr<Workbook> book, model::ElementId sheet, model::ElementId shape)
      : HostObject(u"Excel.Shape", Excel::IID_Shape), book_(std::move(book)), sheet_(sheet), shape_(shape) {
    using I = Excel::Shape;
    auto& t = Table();
    // The getter and the setter of a property share one name and one dispatch id, so the two lines
    // must agree.
    glue::GetText<I>(t, u"Name", 1, this, &I::get_Name);
    glue::PutText<I>(t, u"Name", 1, this, &I::put_Name);
    glue::GetLong<I>(t, u"Type", 2, this, &I::get_Type);
    glue::GetNumber<I>(t, u"Left", 3, this, &I::get_Left);
    glue::PutNumber<I>(t, u"Left", 3, this, &I::put_Left);
    glue::GetNumber<I>(t, u"Top", 4, this, &I::get_Top);
    glue::PutNumber<I>(t, u"Top", 4, this, &I::put_Top);
    glue::GetNumber<I>(t, u"Width", 5, this, &I::get_Width);
    glue::PutNumber<I>(t, u"Width", 5, this, &I::put_Width);
    glue::GetNumber<I>(t, u"Height", 6, this, &I::get_Height);
    glue::PutNumber<I>(t, u"Height", 6, this, &I::put_Height);
    glue::GetText<I>(t, u"AlternativeText", 7, this, &I::get_AlternativeText);
    glue::PutText<I>(t, u"AlternativeText", 7, this, &I::put_AlternativeText);
    glue::GetObject<I>(t, u"TextFrame2", 8, this, &I::get_TextFrame2);
    glue::GetLong<I>(t, u"Visible", 9, this, &I::get_Visible);
    glue::PutLong<I>(t, u"Visible", 9, this, &I::put_Visible);
    glue::GetObject<I>(t, u"PictureFormat", 10, this, &I::get_PictureFormat);
    glue::GetLong<I>(t, u"LockAspectRatio", 11, this, &I::get_LockAspectRatio);
    glue::PutLong<I>(t, u"LockAspectRatio", 11, this, &I::put_LockAspectRatio);
    // The parameter is declared VT_I4, which is why the handler reads lVal directly.
    t.Method(u"ZOrder", 12, {com::In(u"ZOrderCmd", VT_I4)},
             [this](com::Arguments& a, VARIANT&) { return ZOrder(a[0].lVal); });
    t.Method(u"Delete", 13, {}, [this](com::Arguments&, VARIANT&) { return Delete(); });
  }

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return Member("Excel.Shape.Name", {}, [&] {
      *out = MakeBstr(Utf16(Target().name));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override {
    // A null BSTR is an empty string in COM, and SysStringLen gives 0 for it. Passing the length
    // keeps characters after an embedded null.
    const std::u16string name(value == nullptr ? u"" : value, SysStringLen(value));
    return Change("Excel.Shape.Name=", {ArgumentText(name)}, [&](model::SheetShape& s) { s.name = Utf8(name); });
  }
  HRESULT STDMETHODCALLTYPE get_Type(LONG* out) override {
    return Member("Excel.Shape.Type", {}, [&] {
      *out = static_cast<LONG>(Target().kind);
      return S_OK;
    });
  }
  // The model keeps points as double while the interface speaks float, so Get narrows what it
  // reads.
  HRESULT STDMETHODCALLTYPE get_Left(float* out) override { return Get("Excel.Shape.Left", out, &model::SheetShape::leftPt); }
  HRESULT STDMETHODCALLTYPE get_Top(float* out) override { return Get("Excel.Shape.Top", out, &model::SheetShape::topPt); }
  HRESULT STDMETHODCALLTYPE get_Width(float* out) override { return Get("Excel.Shape.Width", out, &model::SheetShape::widthPt); }
  HRESULT STDMETHODCALLTYPE get_Height(float* out) override {
    return Get("Excel.Shape.Height", out, &model::SheetShape::heightPt);
  }
  // A negative place is accepted and stored as 0: Left = -5 reads back as 0. A negative width or
  // height, in contrast, is an error.
  HRESULT STDMETHODCALLTYPE put_Left(float v) override {
    return Change("Excel.Shape.Left=", {ArgumentText(static_cast<double>(v))},
                  [&](model::SheetShape& s) { s.leftPt = OnSheet(v); });
  }
  HRESULT STDMETHODCALLTYPE put_Top(float v) override {
    return Change("Excel.Shape.Top=", {ArgumentText(static_cast<double>(v))},
                  [&](model::SheetShape& s) { s.topPt = OnSheet(v); });
  }
  // A locked aspect ratio makes the other side follow, as the hosts do.
  HRESULT STDMETHODCALLTYPE put_Width(float v) override {
    return Change("Excel.Shape.Width=", {ArgumentText(static_cast<double>(v))}, [&](model::SheetShape& s) {
      // Raised before any field is touched, so the shape keeps both its sides.
      if (v < 0) Raise(E_INVALIDARG, u"The specified value is out of range.");
      // Must come before widthPt is overwritten, because the ratio needs the old width. A locked
      // 200 by 100 shape set to width 50 is scaled by 0.25 and gets height 25. A width of 0 gives
      // no ratio, so the height then stays.
      if (s.lockAspectRatio && s.widthPt > 0) s.heightPt *= v / s.widthPt;
      s.widthPt = v;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Height(float v) override {
    return Change("Excel.Shape.Height=", {ArgumentText(static_cast<double>(v))}, [&](model::SheetShape& s) {
      if (v < 0) Raise(E_INVALIDARG, u"The specified value is out of range.");
      // The mirror of put_Width: a locked shape 200 wide and 100 high, set to height 150, becomes
      // 300 wide.
      if (s.lockAspectRatio && s.heightPt > 0) s.widthPt *= v / s.heightPt;
      s.heightPt = v;
    });
  }
  HRESULT STDMETHODCALLTYPE get_AlternativeText(BSTR* out) override {
    return Member("Excel.Shape.AlternativeText", {}, [&] {
      *out = MakeBstr(Utf16(Target().alternativeText));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_AlternativeText(BSTR value) override {
    const std::u16string text(value == nullptr ? u"" : value, SysStringLen(value));
    return Change("Excel.Shape.AlternativeText=", {ArgumentText(text)},
                  [&](model::SheetShape& s) { s.alternativeText = Utf8(text); });
  }
  // Pictures are refused here. Other kinds get a frame even when their text is empty.
  HRESULT STDMETHODCALLTYPE get_TextFrame2(Excel::TextFrame2** out) override {
    return Member("Excel.Shape.TextFrame2", {}, [&] {
      const model::SheetShape& s = Target();
      if (s.kind == model::SheetShapeKind::Picture) Raise(E_INVALIDARG, u"A picture has no text frame.");
      return HandOut(Ptr<Excel::TextFrame2>::Adopt(new TextFrame(s.text)), out);
    });
  }
  HRESULT STDMETHODCALLTYPE get_Visible(LONG* out) override {
    return Member("Excel.Shape.Visible", {}, [&] {
      *out = Target().visible ? Excel::msoTrue : Excel::msoFalse;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Visible(LONG v) override {
    // Any value but 0 shows the shape, and get_Visible then answers msoTrue whatever number was
    // put.
    return Change("Excel.Shape.Visible=", {ArgumentText(static_cast<long>(v))},
                  [&](model::SheetShape& s) { s.visible = v != 0; });
  }
  HRESULT STDMETHODCALLTYPE get_PictureFormat(Excel::PictureFormat** out) override {
    return Member("Excel.Shape.PictureFormat", {}, [&] {
      // Called only for its check, so that a deleted shape fails here and not at the first use of
      // the format.
      Target();
      return HandOut(Ptr<Excel::PictureFormat>::Adopt(new PictureFormat(this)), out);
    });
  }
  HRESULT STDMETHODCALLTYPE get_LockAspectRatio(LONG* out) override {
    return Member("Excel.Shape.LockAspectRatio", {}, [&] {
      *out = Target().lockAspectRatio ? Excel::msoTrue : Excel::msoFalse;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_LockAspectRatio(LONG v) override {
    return Change("Excel.Shape.LockAspectRatio=", {ArgumentText(static_cast<long>(v))},
                  [&](model::SheetShape& s) { s.lockAspectRatio = v != 0; });
  }
  // The order of the sheet's shape list is the stacking order, with the front at the end.
  // Shapes.Item counts in the same list, so this also changes the index of shapes: in A, B, C,
  // bringing A to the front gives B, C, A, and Item(1) is then B.
  HRESULT STDMETHODCALLTYPE ZOrder(LONG command) override {
    return Member("Excel.Shape.ZOrder", {ArgumentText(static_cast<long>(command))}, [&] {
      if (command != Excel::msoBringToFront && command != Excel::msoSendToBack) {
        // Lets a deleted shape report its own error before the command is turned down.
        Target();
        Log().warn("Shape.ZOrder({}) is not offered", command);
        return E_NOTIMPL;
      }
      Prepare();
      auto& shapes = book_->SheetOf(sheet_).shapes;
      // The result needs no test against end(), since Prepare has just found this id on the same
      // sheet.
      const auto at = std::find_if(shapes.begin(), shapes.end(), [&](const model::SheetShape& s) { return s.id == shape_; });
      // Taken out before the erase, which destroys the element and shifts those behind it.
      model::SheetShape moved = std::move(*at);
      shapes.erase(at);
      // The ends are asked for after the erase, because iterators from before it may no longer be
      // valid.
      shapes.insert(command == Excel::msoBringToFront ? shapes.end() : shapes.begin(), std::move(moved));
      // This member does not go through Change, so it has to report the change itself.
      book_->book.Changed();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Delete() override {
    return Member("Excel.Shape.Delete", {}, [&] {
      Prepare();
      book_->book.DeleteShape(book_->SheetIndex(sheet_), shape_);
      // A selection left on this id would name a shape that no longer exists.
      if (book_->selectedShape == shape_) book_->selectedShape.reset();
      return S_OK;
    });
  }

  // For PictureFormat: the same checks and change as a put.
  HRESULT Change(const char* member, std::initializer_list<std::string> args,
                 const std::function<void(model::SheetShape&)>& edit) {
    // Checks first, then the edit, then the notice of a change. An edit that raises, such as a
    // negative width, skips the notice. The edit runs inside Member, so its errors take the same
    // way out as those of Prepare.
    return Member(member, args, [&] {
      model::SheetShape& s = Prepare();
      edit(s);
      book_->book.Changed();
      return S_OK;
    });
  }

 private:
  // Finds the shape or raises. The reference points into the sheet's list, so use it within the
  // call and not after shapes are added, removed or reordered.
  model::SheetShape& Target() {
    model::SheetShape* s = book_->SheetOf(sheet_).FindShape(shape_);
    if (s == nullptr) Raise(kExcelError, u"The shape was deleted.");
    return *s;
  }
  // A change: the shape must exist, no cell edited, the drawing unprotected.
  model::SheetShape& Prepare() {
    // The order decides which error the caller sees: a deleted shape first, then a cell being
    // edited, then the protection.
    model::SheetShape& s = Target();
    book_->host->RefuseInEditMode();
    RefuseIfProtected(book_->SheetOf(sheet_));
    return s;
  }
  // One body for the four measures; the member pointer says which field to read.
  HRESULT Get(const char* member, float* out, double model::SheetShape::*field) {
    return Member(member, {}, [&] {
      *out = static_cast<float>(Target().*field);
      return S_OK;
    });
  }

  Ptr<Workbook> book_;
  model::ElementId sheet_;
  model::ElementId shape_;
};

PictureFormat::PictureFormat(Ptr<Shape> shape)
    : HostObject(u"Excel.PictureFormat", Excel::IID_PictureFormat), shape_(std::move(shape)) {
  using I = Excel::PictureFormat;
  glue::PutLong<I>(Table(), u"TransparencyColor", 1, this, &I::put_TransparencyColor);
}

HRESULT PictureFormat::put_TransparencyColor(LONG bgr) {
  // The hosts take 0xBBGGRR; the model keeps 0xRRGGBB.
  const auto value = static_cast<std::uint32_t>(bgr);
  // Red and blue change places and green stays: 0x112233 becomes 0x332211. The masks drop the top
  // byte, so a negative LONG leaves nothing there.
  const std::uint32_t rgb = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
  return shape_->Change("Excel.PictureFormat.TransparencyColor=", {ArgumentText(static_cast<long>(bgr))},
                        [&](model::SheetShape& s) { s.transparencyColor = rgb; });
}

// The collection keeps no list of its own: it reads the sheet's shapes on each call, so Count and
// Item follow additions and deletions at once.
class Shapes final : public HostObject<Excel::Shapes> {
 public:
  Shapes(Ptr<Workbook> book, model::ElementId sheet)
      : HostObject(u"Excel.Shapes", Excel::IID_Shapes), book_(std::move(book)), sheet_(sheet) {
    using I = Excel::Shapes;
    auto& t = Table();
    glue::GetLong<I>(t, u"Count", 1, this, &I::get_Count);
    using Out = Excel::Shape**;
    // DISPID_VALUE makes Item the default member, so a script can write Shapes(1).
    t.Method(u"Item", DISPID_VALUE, {com::In(u"Index", VT_VARIANT)},
             glue::ObjectResult<Excel::Shape>([this](com::Arguments& a, Out out) { return Item(a[0], out); }));
    t.Method(u"AddPicture", 2,
             {com::In(u"Filename", VT_BSTR), com::In(u"LinkToFile", VT_I4), com::In(u"SaveWithDocument", VT_I4),
              com::In(u"Left", VT_R4), com::In(u"Top", VT_R4), com::In(u"Width", VT_R4), com::In(u"Height", VT_R4)},
             glue::ObjectResult<Excel::Shape>([this](com::Arguments& a, Out out) {
               // The positions follow the parameter list above, and each union field read must
               // match the type declared there.
               return AddPicture(a[0].bstrVal, a[1].lVal, a[2].lVal, a[3].fltVal, a[4].fltVal, a[5].fltVal,
                                 a[6].fltVal, out);
             }));
    t.Method(u"AddTextbox", 3,
             {com::In(u"Orientation", VT_I4), com::In(u"Left", VT_R4), com::In(u"Top", VT_R4),
              com::In(u"Width", VT_R4), com::In(u"Height", VT_R4)},
             glue::ObjectResult<Excel::Shape>([this](com::Arguments& a, Out out) {
               return AddTextbox(a[0].lVal, a[1].fltVal, a[2].fltVal, a[3].fltVal, a[4].fltVal, out);
             }));
  }

  HRESULT STDMETHODCALLTYPE get_Count(LONG* out) override {
    return Member("Excel.Shapes.Count", {}, [&] {
      *out = static_cast<LONG>(book_->SheetOf(sheet_).shapes.size());
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Item(VARIANT Index, Excel::Shape** out) override {
    return Member("Excel.Shapes.Item", {ArgumentText(Index)}, [&] {
      model::Sheet& sheet = book_->SheetOf(sheet_);
      const VARIANT& index = Deref(Index);
      // Text is always taken as a name: "2" looks for a shape called 2, not for the second one.
      if (index.vt == VT_BSTR) {
        model::SheetShape* s = sheet.FindShape(Utf8(TextOf(index)));
        if (s == nullptr) Raise(DISP_E_BADINDEX, u"The item with the specified name wasn't found.");
        return HandOut(Make(s->id), out);
      }
      const auto n = NumberOf(index);
      // Tested before the cast and the subtraction, so the position cannot fall below zero. With
      // three shapes 2.7 gives the second one, while 3.5 is refused.
      if (!n || *n < 1 || *n > static_cast<double>(sheet.shapes.size()))
        Raise(DISP_E_BADINDEX, u"The index into the specified collection is out of bounds.");
      return HandOut(Make(sheet.shapes[static_cast<std::size_t>(*n) - 1].id), out);
    });
  }

  HRESULT STDMETHODCALLTYPE AddPicture(BSTR Filename, LONG LinkToFile, LONG SaveWithDocument, float Left, float Top,
                                       float Width, float Height, Excel::Shape** out) override {
    const std::u16string file(Filename == nullptr ? u"" : Filename, SysStringLen(Filename));
    return Member("Excel.Shapes.AddPicture",
                  {ArgumentText(file), ArgumentText(static_cast<long>(LinkToFile)),
                   ArgumentText(static_cast<long>(SaveWithDocument)), ArgumentText(static_cast<double>(Left)),
                   ArgumentText(static_cast<double>(Top)), ArgumentText(static_cast<double>(Width)),
                   ArgumentText(static_cast<double>(Height))},
                  [&] {
                    // Comes first, so that edit mode or protection is reported before the file is
                    // opened.
                    const std::size_t index = Prepare();
                    if (LinkToFile != 0 || SaveWithDocument == 0) {
                      Log().warn("Shapes.AddPicture: linked pictures are not offered");
                      return E_NOTIMPL;
                    }
                    // A Windows path, as the add-in passes it (Word reads it the same way).
                    std::ifstream in(winsim::ToHostPath(file), std::ios::binary);
                    if (!in) Raise(kExcelError, u"Unable to get the AddPicture property: the file cannot be read.");
                    // The whole file is read into memory, in binary mode so that no byte of the
                    // picture is translated.
                    std::ostringstream bytes;
                    bytes << in.rdbuf();
                    // A negative side means that no size is passed to the model, while 0 is passed
                    // on as it is: width 120 and height -1 become 120.0 and nothing.
                    auto size = [](float v) { return v < 0 ? std::nullopt : std::optional<double>(v); };
                    // A FileError thrown while the model takes in the picture becomes an Excel
                    // error carrying the same text.
                    try {
                      const model::SheetShape& s =
                          book_->book.AddPicture(index, bytes.str(), OnSheet(Left), OnSheet(Top), size(Width), size(Height));
                      return HandOut(Make(s.id), out);
                    } catch (const FileError& error) {
                      Raise(kExcelError, Utf16(error.what()));
                    }
                  });
  }

  HRESULT STDMETHODCALLTYPE AddTextbox(LONG Orientation, float Left, float Top, float Width, float Height,
                                       Excel::Shape** out) override {
    return Member("Excel.Shapes.AddTextbox",
                  {ArgumentText(static_cast<long>(Orientation)), ArgumentText(static_cast<double>(Left)),
                   ArgumentText(static_cast<double>(Top)), ArgumentText(static_cast<double>(Width)),
                   ArgumentText(static_cast<double>(Height))},
                  [&] {
                    const std::size_t index = Prepare();
                    // Another orientation is only logged; the text box is still made.
                    if (Orientation != Excel::msoTextOrientationHorizontal)
                      Log().info("Shapes.AddTextbox: orientation {} is kept as horizontal", Orientation);
                    // The place is moved onto the sheet as for pictures, but the width and height
                    // go to the model unchanged.
                    const model::SheetShape& s = book_->book.AddTextBox(index, OnSheet(Left), OnSheet(Top), Width, Height);
                    return HandOut(Make(s.id), out);
                  });
  }

 private:
  // Makes a new object on each call, so asking twice for one shape gives two objects. They act on
  // the same shape because they hold its id.
  Ptr<Excel::Shape> Make(model::ElementId id) { return Ptr<Excel::Shape>::Adopt(new Shape(book_, sheet_, id)); }
  // The checks before adding a shape. It returns the sheet's position because the model's add
  // functions take an index rather than an id.
  std::size_t Prepare() {
    const std::size_t index = book_->SheetIndex(sheet_);
    book_->host->RefuseInEditMode();
    RefuseIfProtected(book_->book.sheets[index]);
    return index;
  }

  Ptr<Workbook> book_;
  model::ElementId sheet_;
};

}  // namespace

Ptr<Excel::Shapes> MakeShapes(Workbook& book, model::ElementId sheet) {
  return Ptr<Excel::Shapes>::Adopt(new Shapes(&book, sheet));
}

}  // namespace winsim::office::excel
