// The Word-like hosts' object model (Word and WPS Writer) as the add-in sees
// it: dual interfaces with raw HRESULT methods, inline wrappers that raise
// _com_error, and the IIDs of the interfaces and of the two application
// event interfaces. Stands alone: the add-in includes this header and
// nothing of the engine behind it.
//
// The interfaces live in namespace Word, as an imported Word type library
// puts them, so that Word::Rectangle and Word::Window do not meet the GDI
// and window functions of the same names.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "comdef.h"
#include "office/common/office_ids.h"
#include "oleauto.h"
#include "winsim/com/object.h"

namespace Word {

// Published identities where Word publishes them; the others are ours.
#define WINSIM_WORD_GUID(first) IID{first, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}
// An own identity differs from its siblings in the first field alone: n is added to the base, so 1
// gives 0x5EA1D001 and 40 gives 0x5EA1D028. Two interfaces given the same n would be one interface
// to QueryInterface, so a new one needs a number not yet taken below, and a number in use has to
// stay with its interface for callers already built against it.
#define WINSIM_WORD_OWN_GUID(n) IID{0x5EA1D000 + (n), 0x0B0C, 0x4F57, {0x8A, 0x57, 0x57, 0x4F, 0x52, 0x44, 0x00, 0x01}}

// The doubled underscore is the IID_ prefix followed by the interface's own leading underscore, as
// in _Application and _Document. Being inline constexpr, these can sit in a header included from
// many sources and still be one object each.
inline constexpr IID IID__Application = WINSIM_WORD_GUID(0x00020970);
// The event interfaces have an identity but no struct here. A sink answers for them through
// IDispatch::Invoke, told apart by the DISPIDs of ApplicationEventId, so the identity is needed to
// find the connection point and to answer QueryInterface.
inline constexpr IID DIID_ApplicationEvents2 = WINSIM_WORD_GUID(0x000209FE);
inline constexpr IID DIID_ApplicationEvents3 = WINSIM_WORD_GUID(0x00020A00);
inline constexpr IID IID__Document = WINSIM_WORD_GUID(0x0002096B);
inline constexpr IID IID_Documents = WINSIM_WORD_GUID(0x0002096C);
inline constexpr IID IID_Range = WINSIM_WORD_GUID(0x0002095E);
inline constexpr IID IID_Selection = WINSIM_WORD_GUID(0x00020975);
inline constexpr IID IID_Windows = WINSIM_WORD_GUID(0x00020961);
inline constexpr IID IID_Window = WINSIM_WORD_GUID(0x00020962);
inline constexpr IID IID_Panes = WINSIM_WORD_GUID(0x0002095F);
inline constexpr IID IID_Pane = WINSIM_WORD_GUID(0x00020960);
inline constexpr IID IID_PageSetup = WINSIM_WORD_GUID(0x00020971);
inline constexpr IID IID_Bookmarks = WINSIM_WORD_GUID(0x00020967);
inline constexpr IID IID_Bookmark = WINSIM_WORD_GUID(0x00020968);
inline constexpr IID IID_Sections = WINSIM_WORD_GUID(0x0002095A);
inline constexpr IID IID_Section = WINSIM_WORD_GUID(0x00020959);
inline constexpr IID IID_Shapes = WINSIM_WORD_GUID(0x0002099F);
inline constexpr IID IID_Shape = WINSIM_WORD_GUID(0x000209A0);
inline constexpr IID IID_GroupShapes = WINSIM_WORD_GUID(0x000209B6);
inline constexpr IID IID_InlineShape = WINSIM_WORD_GUID(0x000209A8);
inline constexpr IID IID_InlineShapes = WINSIM_WORD_GUID(0x000209A9);
// From here on the identities are the simulation's own. The numbers run 1 to 17, then 20 to 30 for
// the counted collections, then 40, and the gaps carry no meaning in the code.
inline constexpr IID IID_View = WINSIM_WORD_OWN_GUID(1);
inline constexpr IID IID_Zooms = WINSIM_WORD_OWN_GUID(2);
inline constexpr IID IID_Zoom = WINSIM_WORD_OWN_GUID(3);
inline constexpr IID IID_Pages = WINSIM_WORD_OWN_GUID(4);
inline constexpr IID IID_Page = WINSIM_WORD_OWN_GUID(5);
inline constexpr IID IID_Rectangles = WINSIM_WORD_OWN_GUID(6);
inline constexpr IID IID_Rectangle = WINSIM_WORD_OWN_GUID(7);
inline constexpr IID IID_Breaks = WINSIM_WORD_OWN_GUID(8);
inline constexpr IID IID_Break = WINSIM_WORD_OWN_GUID(9);
inline constexpr IID IID_Frames = WINSIM_WORD_OWN_GUID(10);
inline constexpr IID IID_Frame = WINSIM_WORD_OWN_GUID(11);
inline constexpr IID IID_Variables = WINSIM_WORD_OWN_GUID(12);
inline constexpr IID IID_Variable = WINSIM_WORD_OWN_GUID(13);
inline constexpr IID IID_TextFrame = WINSIM_WORD_OWN_GUID(14);
inline constexpr IID IID_FillFormat = WINSIM_WORD_OWN_GUID(15);
inline constexpr IID IID_PictureFormat = WINSIM_WORD_OWN_GUID(16);
inline constexpr IID IID_WrapFormat = WINSIM_WORD_OWN_GUID(17);
// The collections the model only counts.
inline constexpr IID IID_Characters = WINSIM_WORD_OWN_GUID(20);
inline constexpr IID IID_Comments = WINSIM_WORD_OWN_GUID(21);
inline constexpr IID IID_Endnotes = WINSIM_WORD_OWN_GUID(22);
inline constexpr IID IID_Fields = WINSIM_WORD_OWN_GUID(23);
inline constexpr IID IID_Footnotes = WINSIM_WORD_OWN_GUID(24);
inline constexpr IID IID_Hyperlinks = WINSIM_WORD_OWN_GUID(25);
inline constexpr IID IID_ListParagraphs = WINSIM_WORD_OWN_GUID(26);
inline constexpr IID IID_Paragraphs = WINSIM_WORD_OWN_GUID(27);
inline constexpr IID IID_Tables = WINSIM_WORD_OWN_GUID(28);
inline constexpr IID IID_TablesOfContents = WINSIM_WORD_OWN_GUID(29);
inline constexpr IID IID_TablesOfFigures = WINSIM_WORD_OWN_GUID(30);
// The simulated host's own: no Word interface has this identity.
inline constexpr IID IID_RangeTextViews = WINSIM_WORD_OWN_GUID(40);

#undef WINSIM_WORD_GUID
#undef WINSIM_WORD_OWN_GUID

// The application events' DISPIDs (both event interfaces).
enum ApplicationEventId : DISPID {
  // These values arrive as the dispIdMember of Invoke, so they are part of the contract with the
  // sink and cannot be renumbered. The sequence has holes, since 5 is not listed, so a sink should
  // pass over an id it does not know.
  kDocumentOpen = 4,
  kDocumentBeforeClose = 6,
  kDocumentBeforePrint = 7,
  kDocumentBeforeSave = 8,
  kNewDocument = 9,
};

// The errors the hosts raise.
inline constexpr HRESULT kErrorNoDocument = static_cast<HRESULT>(0x800A1098);
// The low word holds Word's own error number: 0x1735 is 5941. The value does not fit a signed
// 32-bit integer, hence the cast, and it comes out negative, which is what FAILED tests for.
inline constexpr HRESULT kErrorNoSuchMember = static_cast<HRESULT>(0x800A1735);
inline constexpr HRESULT kErrorWrongPassword = static_cast<HRESULT>(0x800A156D);
inline constexpr HRESULT kErrorProtected = static_cast<HRESULT>(0x800A11FD);
inline constexpr HRESULT kErrorCancelled = static_cast<HRESULT>(0x800A1066);

// Lets the add-in write Word::Ptr<T> without naming the COM support namespace itself. The wrappers
// below return their objects in it.
template <class T>
using Ptr = winsim::com::Ptr<T>;

namespace detail {
// A failed raw call as the wrappers raise it: the HRESULT with the error
// info the member left on the thread.
inline void Check(HRESULT hr) {
  // Every success code passes, S_FALSE included, so a wrapper's caller cannot tell S_FALSE from
  // S_OK. Code that needs the difference has to call the raw method.
  if (SUCCEEDED(hr)) return;
  IErrorInfo* info = nullptr;
  // GetErrorInfo takes the error object off the thread, so it has to be asked at once, before
  // another COM call replaces or clears it. It answers S_FALSE when there is none, and the
  // exception then carries the HRESULT alone. The object is not released here because its
  // reference goes with the exception.
  if (GetErrorInfo(0, &info) != S_OK) info = nullptr;
  throw _com_error(hr, info);
}
// Runs a raw getter that hands back an interface. T is named by the caller and Call is deduced: a
// callable taking T** and returning the HRESULT. COM hands out the pointer with a reference that
// the receiver owns, and that reference passes to the Ptr.
template <class T, class Call>
Ptr<T> Object(Call&& call) {
  // Starts null so that a call which succeeds without an object gives an empty Ptr. On failure
  // Check throws before Adopt and result is dropped, which relies on COM's rule that a failed call
  // hands out nothing to release.
  T* result = nullptr;
  Check(call(&result));
  return Ptr<T>::Adopt(result);
}
// Turns a BSTR the caller owns into a string and frees it, so the BSTR must not be touched
// afterwards. A null BSTR is an empty string by convention: SysStringLen answers 0 for it and
// SysFreeString ignores it.
inline std::u16string Text(BSTR text) {
  // The length comes from the BSTR's own prefix and not from a search for a terminator, so text
  // with embedded null characters survives whole. The literal stands in for null because the
  // string constructor wants a valid pointer even for length 0.
  std::u16string out(text == nullptr ? u"" : text, SysStringLen(text));
  SysFreeString(text);
  return out;
}
// The caller owns the result and frees it with SysFreeString. An empty string gives a BSTR of
// length 0, not a null one, and embedded nulls are kept because the length is passed.
inline BSTR Bstr(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }
}  // namespace detail

// An omitted optional argument.
inline VARIANT Missing() {
  // Automation marks an omitted argument by VT_ERROR with this code. That is not the same as a
  // VT_EMPTY variant, which is a value that was passed. The variant owns no memory, so it can be
  // copied freely and needs no VariantClear.
  VARIANT v{};
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}
// VT_I4 is a 32-bit integer held in the variant itself, so here too there is nothing to clear.
inline VARIANT LongArg(long value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The interfaces refer to one another in circles, for example a Shape has a Range as its anchor. A
// pure virtual that takes a pointer to an interface needs only the declared name, but an inline
// wrapper calling detail::Object needs the full type, so such wrappers come after the struct they
// return or live in one that does.
struct _Document;
struct Range;
struct Window;
struct Selection;
struct Shape;
struct PageSetup;
struct Pane;
struct View;
struct Zoom;

// Count-only collections.
struct CountedCollection : IDispatch {
  // Declaration order is the binary contract: IDispatch fills vtable slots 0 to 6, so Count is
  // slot 7 in everything derived from this. Inserting or reordering virtual methods breaks an
  // add-in built against the earlier layout, while the non-virtual wrappers take no slot and can
  // change freely.
  virtual HRESULT STDMETHODCALLTYPE get_Count(long* count) = 0;
  long GetCount() {
    long n = 0;
    detail::Check(get_Count(&n));
    return n;
  }
};
// Separate empty types instead of one shared type, so that each getter has its own signature and a
// Ptr<Comments> cannot be passed where Footnotes are wanted. Each has its own IID as well.
struct Characters : CountedCollection {};
struct Comments : CountedCollection {};
struct Endnotes : CountedCollection {};
struct Fields : CountedCollection {};
struct Footnotes : CountedCollection {};
struct Hyperlinks : CountedCollection {};
struct ListParagraphs : CountedCollection {};
struct Paragraphs : CountedCollection {};
struct Tables : CountedCollection {};
struct TablesOfContents : CountedCollection {};
struct TablesOfFigures : CountedCollection {};
// Documents and windows can be counted but not indexed, so a caller reaches a document through
// _Application::GetActiveDocument and a window through one of the GetActiveWindow wrappers.
struct Documents : CountedCollection {};
struct Windows : CountedCollection {};

// Handed out by a range, by a section and by the document, so the caller chooses whose page
// settings are meant. Measurements are in points.
struct PageSetup : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_LeftMargin(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RightMargin(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TopMargin(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BottomMargin(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PageWidth(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PageHeight(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Orientation(long* value) = 0;  // 0 portrait, 1 landscape
// Makes the throwing wrapper of a float getter by pasting the name: LeftMargin yields
// GetLeftMargin, which calls get_LeftMargin. The raw method must already be declared in the struct
// with a float* parameter. Shape and InlineShape use the macro too, so it is undefined only at the
// end of the header.
#define WINSIM_WORD_FLOAT_GETTER(name)  \
  float Get##name() {                   \
    float v = 0;                        \
    detail::Check(get_##name(&v));      \
    return v;                           \
  }
  WINSIM_WORD_FLOAT_GETTER(LeftMargin)
  WINSIM_WORD_FLOAT_GETTER(RightMargin)
  WINSIM_WORD_FLOAT_GETTER(TopMargin)
  WINSIM_WORD_FLOAT_GETTER(BottomMargin)
  WINSIM_WORD_FLOAT_GETTER(PageWidth)
  WINSIM_WORD_FLOAT_GETTER(PageHeight)
  long GetOrientation() {
    long v = 0;
    detail::Check(get_Orientation(&v));
    return v;
  }
};

// Not a member of Word's object model but the simulated host's own door
// on a range (QueryInterface with IID_RangeTextViews): the range's text
// handed as views of the document's storage, one after another, with no copy
// made. Range.Text has to make a copy the length of the range (a BSTR), and
// for a whole story of tens of megabytes that copy is most of the cost of a
// caller that only reads the text through once. A caller that does not find
// this door reads Range.Text, as it would in Word.
struct RangeTextViews : IUnknown {
  // Called with each view in order; the view lives until the call returns.
  using Visitor = void (*)(void* context, const char16_t* text, std::size_t length);

  // The number of UTF-16 code units Range.Text would answer.
  virtual HRESULT STDMETHODCALLTYPE get_TextLength(long* length) = 0;
  // A plain function pointer with a context lets any callable pass through a COM vtable, which
  // cannot hold a template. The text of a view comes with its length and need not end in a null
  // character. The visits have to be over when the method returns, since ForEachTextView passes
  // the address of its own parameter.
  virtual HRESULT STDMETHODCALLTYPE VisitText(Visitor visit, void* context) = 0;

  long GetTextLength() {
    long length = 0;
    detail::Check(get_TextLength(&length));
    return length;
  }
  // f(std::u16string_view) for each view, in order; f must not raise.
  template <class F>
  void ForEachTextView(F&& f) {
    // The lambda captures nothing, so it converts to a Visitor, and the caller's function travels
    // as context. For an lvalue argument F is deduced as a reference type, and a pointer to a
    // reference does not exist, hence remove_reference_t. Nothing here promises where views break:
    // "abcdef" may arrive as "abc" and "def", so a search for "cd" must carry state from one call
    // to the next.
    detail::Check(VisitText(
        [](void* context, const char16_t* text, std::size_t length) {
          (*static_cast<std::remove_reference_t<F>*>(context))(std::u16string_view(text, length));
        },
        &f));
  }
};

struct Range : IDispatch {
  // The BSTR is a fresh copy that the caller frees; GetText does so through detail::Text.
  virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) = 0;
  // Only a text box's range takes text.
  virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR text) = 0;
  // 3 page of the end, 4 pages (VT_I4); 5/6 position of the start from the
  // page corner in points (VT_R4); 12 within a table (VT_BOOL).
  virtual HRESULT STDMETHODCALLTYPE get_Information(long type, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PageSetup(PageSetup** result) = 0;

  std::u16string GetText() {
    BSTR t = nullptr;
    detail::Check(get_Text(&t));
    return detail::Text(t);
  }
  // The pattern for passing a string in: the BSTR stays the caller's, and it is freed between the
  // call and Check because Check may throw and would then leak it.
  void PutText(const std::u16string& text) {
    BSTR t = detail::Bstr(text);
    const HRESULT hr = put_Text(t);
    SysFreeString(t);
    detail::Check(hr);
  }
  // The caller clears the VARIANT.
  VARIANT GetInformation(long type) {
    // Starts as VT_EMPTY so that the member has a valid variant to fill. The field to read follows
    // from type: lVal for 3 and 4, fltVal for 5 and 6, boolVal for 12, where true is -1.
    VARIANT v{};
    detail::Check(get_Information(type, &v));
    return v;
  }
  Ptr<PageSetup> GetPageSetup() { return detail::Object<PageSetup>([&](PageSetup** r) { return get_PageSetup(r); }); }
};

// Bookmark, Rectangle, Break, Frame: an object that has a range.
struct RangeHolder : IDispatch {
  // Shared by the four types below, so Range has the same slot in each of them.
  virtual HRESULT STDMETHODCALLTYPE get_Range(Range** result) = 0;
  Ptr<Range> GetRange() { return detail::Object<Range>([&](Range** r) { return get_Range(r); }); }
};
struct Bookmark : RangeHolder {};
struct Rectangle : RangeHolder {};
struct Break : RangeHolder {};
struct Frame : RangeHolder {};

// Collections with Count and Item; the index is a VARIANT (number or name).
template <class Element>
struct ItemCollection : CountedCollection {
  // The index is a pointer to a VARIANT that is not const, which is why the wrappers always pass
  // the address of a variable of their own.
  virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* index, Element** result) = 0;
  Ptr<Element> GetItem(const VARIANT& index) {
    // A copy is needed because index is const and Item is not declared to leave it alone. The copy
    // is shallow: a BSTR inside still belongs to the caller, so it is not cleared here, and the
    // caller frees it after the call.
    VARIANT copy = index;
    return detail::Object<Element>([&](Element** r) { return Item(&copy, r); });
  }
  // For a plain number; it wraps the value as VT_I4 and goes through the overload above.
  Ptr<Element> GetItem(long index) { return GetItem(LongArg(index)); }
};

// Adds look-up by name. A GetItem declared here hides the inherited ones, so the using-declaration
// brings them back; without it a look-up by number or VARIANT would no longer compile on this
// type.
struct Bookmarks : ItemCollection<Bookmark> {
  Ptr<Bookmark> GetItem(const std::u16string& name) {
    VARIANT v{};
    v.vt = VT_BSTR;
    v.bstrVal = detail::Bstr(name);
    Bookmark* result = nullptr;
    // Written out instead of using detail::Object, because that would throw on an unknown name
    // before the BSTR could be freed. The order is call, free, check, adopt.
    const HRESULT hr = Item(&v, &result);
    SysFreeString(v.bstrVal);
    detail::Check(hr);
    return Ptr<Bookmark>::Adopt(result);
  }
  using ItemCollection<Bookmark>::GetItem;
};
struct Rectangles : ItemCollection<Rectangle> {};
struct Breaks : ItemCollection<Break> {};
struct Frames : ItemCollection<Frame> {};

// Each section has its own page settings, so a document with portrait and landscape parts is read
// section by section.
struct Section : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_PageSetup(PageSetup** result) = 0;
  Ptr<PageSetup> GetPageSetup() { return detail::Object<PageSetup>([&](PageSetup** r) { return get_PageSetup(r); }); }
};
struct Sections : ItemCollection<Section> {};

// Name and value can be read but not set through this interface.
struct Variable : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  std::u16string GetName() {
    BSTR t = nullptr;
    detail::Check(get_Name(&t));
    return detail::Text(t);
  }
  std::u16string GetValue() {
    BSTR t = nullptr;
    detail::Check(get_Value(&t));
    return detail::Text(t);
  }
};
// No overload by name here. A caller looking one up by name passes a VT_BSTR variant to the
// inherited GetItem and frees the string itself.
struct Variables : ItemCollection<Variable> {};

// The way to a text box's text: Shape::GetTextFrame, then GetTextRange, then Range::PutText or
// GetText.
struct TextFrame : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_TextRange(Range** result) = 0;
  Ptr<Range> GetTextRange() { return detail::Object<Range>([&](Range** r) { return get_TextRange(r); }); }
};
struct FillFormat : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE put_Visible(long visible) = 0;  // MsoTriState
  // The long is passed on as given, so true has to be written as -1: a C++ true would convert to
  // 1, which is another MsoTriState value.
  void PutVisible(long visible) { detail::Check(put_Visible(visible)); }
};
struct PictureFormat : IDispatch {
  // Red is in the low byte, the reverse of the usual RRGGBB spelling: pure red is 0x0000FF (255)
  // and pure blue is 0xFF0000 (16711680).
  virtual HRESULT STDMETHODCALLTYPE put_TransparencyColor(long colour) = 0;  // 0xBBGGRR
  void PutTransparencyColor(long colour) { detail::Check(put_TransparencyColor(colour)); }
};
struct WrapFormat : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE put_Type(long type) = 0;  // 3 no wrapping
  void PutType(long type) { detail::Check(put_Type(type)); }
};

// Shape and GroupShapes need each other: a shape hands out its group, and the group is a
// collection of shapes. The name is declared here, and GetGroupItems gets its body once both are
// complete.
struct GroupShapes;
struct Shape : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Type(long* type) = 0;  // 1, 6, 13, 15, 17
  virtual HRESULT STDMETHODCALLTYPE get_AlternativeText(BSTR* text) = 0;
  // Left and Top are offsets in points from the frames set by RelativeHorizontalPosition and
  // RelativeVerticalPosition, so the numbers mean little without the frame. Code that moves a
  // shape to a page position should set the frame first and the offset after it.
  virtual HRESULT STDMETHODCALLTYPE get_Left(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Left(float value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Top(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Top(float value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Width(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Width(float value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Height(float value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Anchor(Range** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TextFrame(TextFrame** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Visible(long* visible) = 0;  // MsoTriState: -1 true, 0 false
  virtual HRESULT STDMETHODCALLTYPE put_Visible(long visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Fill(FillFormat** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PictureFormat(PictureFormat** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WrapFormat(WrapFormat** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RelativeHorizontalPosition(long* frame) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RelativeHorizontalPosition(long frame) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RelativeVerticalPosition(long* frame) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RelativeVerticalPosition(long frame) = 0;
  virtual HRESULT STDMETHODCALLTYPE ZOrder(long command) = 0;  // 0 front, 1 back, 4 in front of text, 5 behind
  // The amount is signed and added to the present offset: a shape at Left 100 moved by -20 ends at
  // 80.
  virtual HRESULT STDMETHODCALLTYPE IncrementLeft(float points) = 0;
  virtual HRESULT STDMETHODCALLTYPE IncrementTop(float points) = 0;
  virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
  // A group's members (a group is type 6); fails for any other shape.
  virtual HRESULT STDMETHODCALLTYPE get_GroupItems(GroupShapes** result) = 0;

  Ptr<GroupShapes> GetGroupItems();
  std::u16string GetName() {
    BSTR t = nullptr;
    detail::Check(get_Name(&t));
    return detail::Text(t);
  }
  // Same order as Range::PutText: the string is freed before the result is checked.
  void PutName(const std::u16string& name) {
    BSTR t = detail::Bstr(name);
    const HRESULT hr = put_Name(t);
    SysFreeString(t);
    detail::Check(hr);
  }
  // Ask this before GetGroupItems, which raises for anything but type 6.
  long GetType() {
    long v = 0;
    detail::Check(get_Type(&v));
    return v;
  }
  // A shape whose description comes back as a null BSTR reads as an empty string, so the two cases
  // look alike to the caller.
  std::u16string GetAlternativeText() {
    BSTR t = nullptr;
    detail::Check(get_AlternativeText(&t));
    return detail::Text(t);
  }
  WINSIM_WORD_FLOAT_GETTER(Left)
  WINSIM_WORD_FLOAT_GETTER(Top)
  WINSIM_WORD_FLOAT_GETTER(Width)
  WINSIM_WORD_FLOAT_GETTER(Height)
  void PutLeft(float v) { detail::Check(put_Left(v)); }
  void PutTop(float v) { detail::Check(put_Top(v)); }
  void PutWidth(float v) { detail::Check(put_Width(v)); }
  void PutHeight(float v) { detail::Check(put_Height(v)); }
  Ptr<Range> GetAnchor() { return detail::Object<Range>([&](Range** r) { return get_Anchor(r); }); }
  Ptr<TextFrame> GetTextFrame() { return detail::Object<TextFrame>([&](TextFrame** r) { return get_TextFrame(r); }); }
  // Answers the MsoTriState as it is, so compare with 0 and not with 1: visible is -1.
  long GetVisible() {
    long v = 0;
    detail::Check(get_Visible(&v));
    return v;
  }
  void PutVisible(long v) { detail::Check(put_Visible(v)); }
  Ptr<FillFormat> GetFill() { return detail::Object<FillFormat>([&](FillFormat** r) { return get_Fill(r); }); }
  Ptr<PictureFormat> GetPictureFormat() {
    return detail::Object<PictureFormat>([&](PictureFormat** r) { return get_PictureFormat(r); });
  }
  Ptr<WrapFormat> GetWrapFormat() { return detail::Object<WrapFormat>([&](WrapFormat** r) { return get_WrapFormat(r); }); }
  long GetRelativeHorizontalPosition() {
    long v = 0;
    detail::Check(get_RelativeHorizontalPosition(&v));
    return v;
  }
  long GetRelativeVerticalPosition() {
    long v = 0;
    detail::Check(get_RelativeVerticalPosition(&v));
    return v;
  }
  void PutRelativeHorizontalPosition(long v) { detail::Check(put_RelativeHorizontalPosition(v)); }
  void PutRelativeVerticalPosition(long v) { detail::Check(put_RelativeVerticalPosition(v)); }
  void ZOrderOf(long command) { detail::Check(ZOrder(command)); }
  void IncrementLeftBy(float points) { detail::Check(IncrementLeft(points)); }
  void IncrementTopBy(float points) { detail::Check(IncrementTop(points)); }
  // Delete takes no arguments, so a wrapper of the same name would clash with it. The wrappers
  // around methods, as opposed to properties, get a longer name for this reason, as in ZOrderOf
  // and IncrementLeftBy.
  void DeleteShape() { detail::Check(Delete()); }
};

struct GroupShapes : ItemCollection<Shape> {};
// Defined here because detail::Object works with a Ptr<GroupShapes>, for which the type should be
// complete.
inline Ptr<GroupShapes> Shape::GetGroupItems() {
  return detail::Object<GroupShapes>([&](GroupShapes** r) { return get_GroupItems(r); });
}

// The Item slot comes from the base, and the two Add methods follow it in the vtable.
struct Shapes : ItemCollection<Shape> {
  virtual HRESULT STDMETHODCALLTYPE AddPicture(BSTR fileName, VARIANT* linkToFile, VARIANT* saveWithDocument,
                                               VARIANT* left, VARIANT* top, VARIANT* width, VARIANT* height,
                                               VARIANT* anchor, Shape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddTextbox(long orientation, float left, float top, float width, float height,
                                               VARIANT* anchor, Shape** result) = 0;
  // The same steps as Bookmarks::GetItem by name, with the using-declaration again keeping the
  // look-up by number.
  Ptr<Shape> GetItem(const std::u16string& name) {
    VARIANT v{};
    v.vt = VT_BSTR;
    v.bstrVal = detail::Bstr(name);
    Shape* result = nullptr;
    const HRESULT hr = Item(&v, &result);
    SysFreeString(v.bstrVal);
    detail::Check(hr);
    return Ptr<Shape>::Adopt(result);
  }
  using ItemCollection<Shape>::GetItem;
  // The variants are taken by value so that the raw method can be given addresses of local copies.
  // Since defaults fill from the right, a caller who gives a size but no position writes Missing()
  // for left and top.
  Ptr<Shape> AddPictureFrom(const std::u16string& fileName, VARIANT left = Missing(), VARIANT top = Missing(),
                            VARIANT width = Missing(), VARIANT height = Missing(), VARIANT anchor = Missing()) {
    // The link and save options are left out, so the host's own defaults decide whether the file
    // is linked or stored in the document.
    VARIANT link = Missing(), save = Missing();
    BSTR name = detail::Bstr(fileName);
    Shape* result = nullptr;
    const HRESULT hr = AddPicture(name, &link, &save, &left, &top, &width, &height, &anchor, &result);
    // The file name is an in-argument and stays ours, so it is freed before Check can throw. The
    // optional variants are not cleared: a string or object placed in one remains the caller's.
    SysFreeString(name);
    detail::Check(hr);
    return Ptr<Shape>::Adopt(result);
  }
  // Unlike a picture, a text box needs its position and size, in points; just the anchor can be
  // omitted.
  Ptr<Shape> AddTextboxAt(long orientation, float left, float top, float width, float height,
                          VARIANT anchor = Missing()) {
    // The lambda takes the address of the by-value anchor, which is still alive because
    // detail::Object runs the call before this function returns.
    return detail::Object<Shape>(
        [&](Shape** r) { return AddTextbox(orientation, left, top, width, height, &anchor, r); });
  }
};

// An inline shape flows with the text, so it has a size but no position or z-order, and this
// interface cannot change it.
struct InlineShape : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Type(long* type) = 0;  // 3 picture, 4 linked picture
  virtual HRESULT STDMETHODCALLTYPE get_Width(float* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(float* value) = 0;
  long GetType() {
    long v = 0;
    detail::Check(get_Type(&v));
    return v;
  }
  WINSIM_WORD_FLOAT_GETTER(Width)
  WINSIM_WORD_FLOAT_GETTER(Height)
};
struct InlineShapes : ItemCollection<InlineShape> {};

struct Zoom : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_PageColumns(long* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_PageColumns(long value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Percentage(long* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Percentage(long value) = 0;
  long GetPageColumns() {
    long v = 0;
    detail::Check(get_PageColumns(&v));
    return v;
  }
  long GetPercentage() {
    long v = 0;
    detail::Check(get_Percentage(&v));
    return v;
  }
  void PutPageColumns(long v) { detail::Check(put_PageColumns(v)); }
  void PutPercentage(long v) { detail::Check(put_Percentage(v)); }
};
struct Zooms : ItemCollection<Zoom> {};

// Reached from a window or from one of its panes. Zoom is a separate object, so changing the
// magnification takes GetZoom and then PutPercentage.
struct View : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Type(long* type) = 0;  // 3 print layout
  virtual HRESULT STDMETHODCALLTYPE put_Type(long type) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Zoom(Zoom** result) = 0;
  // These two have no wrapper. A caller passes VARIANT_TRUE or VARIANT_FALSE, since VARIANT_TRUE
  // is -1 and not 1, and checks the HRESULT itself.
  virtual HRESULT STDMETHODCALLTYPE put_DisplayPageBoundaries(VARIANT_BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ShowRevisionsAndComments(VARIANT_BOOL value) = 0;
  long GetType() {
    long v = 0;
    detail::Check(get_Type(&v));
    return v;
  }
  void PutType(long v) { detail::Check(put_Type(v)); }
  Ptr<Zoom> GetZoom() { return detail::Object<Zoom>([&](Zoom** r) { return get_Zoom(r); }); }
};

struct Page : IDispatch {
  // Whole points, where PageSetup gives floats: the 595.3 points of an A4 width cannot come
  // through exactly. Use PageSetup when the fraction matters.
  virtual HRESULT STDMETHODCALLTYPE get_Width(long* points) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(long* points) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Rectangles(Rectangles** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Breaks(Breaks** result) = 0;
  long GetWidth() {
    long v = 0;
    detail::Check(get_Width(&v));
    return v;
  }
  long GetHeight() {
    long v = 0;
    detail::Check(get_Height(&v));
    return v;
  }
  Ptr<Rectangles> GetRectangles() { return detail::Object<Rectangles>([&](Rectangles** r) { return get_Rectangles(r); }); }
  Ptr<Breaks> GetBreaks() { return detail::Object<Breaks>([&](Breaks** r) { return get_Breaks(r); }); }
};
struct Pages : ItemCollection<Page> {};

// Layout as displayed is found here: a window's active pane leads to its pages, and a page to its
// rectangles and breaks, whose ranges lead back to the text.
struct Pane : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_View(View** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Zooms(Zooms** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Pages(Pages** result) = 0;
  Ptr<View> GetView() { return detail::Object<View>([&](View** r) { return get_View(r); }); }
  Ptr<Zooms> GetZooms() { return detail::Object<Zooms>([&](Zooms** r) { return get_Zooms(r); }); }
  Ptr<Pages> GetPages() { return detail::Object<Pages>([&](Pages** r) { return get_Pages(r); }); }
};
struct Panes : ItemCollection<Pane> {};

struct Window : IDispatch {
  // Screen pixels of a Range, Shape or Rectangle.
  virtual HRESULT STDMETHODCALLTYPE GetPoint(long* left, long* top, long* width, long* height, IDispatch* object) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ActivePane(Pane** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Panes(Panes** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_View(View** result) = 0;
  // A Range at a screen point; null where no page text is.
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(long x, long y, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticalPercentScrolled(long* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_VerticalPercentScrolled(long percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(IDispatch* object, VARIANT* start) = 0;
  // Four separate counts, one for each direction, and each of them may be omitted.
  virtual HRESULT STDMETHODCALLTYPE SmallScroll(VARIANT* down, VARIANT* up, VARIANT* toRight, VARIANT* toLeft) = 0;

  // Origin and extent, not two corners: left 100 with width 40 ends at 140.
  struct Rect {
    long left = 0, top = 0, width = 0, height = 0;
  };
  // Gathers the four out-parameters into one value. The object is lent for the call, so its
  // reference count is left as it was, and a failure raises instead of answering a rectangle of
  // zeros.
  Rect PointOf(IDispatch* object) {
    Rect r;
    detail::Check(GetPoint(&r.left, &r.top, &r.width, &r.height, object));
    return r;
  }
  Ptr<Pane> GetActivePane() { return detail::Object<Pane>([&](Pane** r) { return get_ActivePane(r); }); }
  Ptr<Panes> GetPanes() { return detail::Object<Panes>([&](Panes** r) { return get_Panes(r); }); }
  Ptr<View> GetView() { return detail::Object<View>([&](View** r) { return get_View(r); }); }
  // Success with no text at the point gives an empty Ptr, so test it before use. What comes back
  // is an IDispatch, and the caller asks it for IID_Range to read it as a Range.
  Ptr<IDispatch> GetRangeFromPoint(long x, long y) {
    return detail::Object<IDispatch>([&](IDispatch** r) { return RangeFromPoint(x, y, r); });
  }
  long GetVerticalPercentScrolled() {
    long v = 0;
    detail::Check(get_VerticalPercentScrolled(&v));
    return v;
  }
  void PutVerticalPercentScrolled(long v) { detail::Check(put_VerticalPercentScrolled(v)); }
  void ScrollIntoViewOf(IDispatch* object, VARIANT start = Missing()) { detail::Check(ScrollIntoView(object, &start)); }
  void SmallScrollDown(long lines) {
    // One omitted variant serves the three other directions, which works because they are
    // arguments going in and nothing is expected back in them.
    VARIANT down = LongArg(lines), none = Missing();
    detail::Check(SmallScroll(&down, &none, &none, &none));
  }
};

struct Selection : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Type(long* type) = 0;  // 1 insertion point, 2 text, 7 inline, 8 floating
  virtual HRESULT STDMETHODCALLTYPE HomeKey(VARIANT* unit, VARIANT* extend, long* moved) = 0;
  virtual HRESULT STDMETHODCALLTYPE GoTo(VARIANT* what, VARIANT* which, VARIANT* count, VARIANT* name,
                                         Range** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Range(Range** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Collapse(VARIANT* direction) = 0;
  long GetType() {
    long v = 0;
    detail::Check(get_Type(&v));
    return v;
  }
  // Leaves extend out, so the host's default decides whether the selection is stretched or just
  // moved. The answer is the moved value the host reports, and 0 if it leaves that untouched.
  long HomeKeyOf(long unit) {
    VARIANT u = LongArg(unit), e = Missing();
    long moved = 0;
    detail::Check(HomeKey(&u, &e, &moved));
    return moved;
  }
  Ptr<Range> GoToPage(long page) {
    // The page number travels as the count: page 5 is sent as 1, 1, 5 and an omitted name. Going
    // to a page moves the selection as well as answering a range, so a caller that must leave the
    // user's place alone has to restore it.
    VARIANT what = LongArg(1), which = LongArg(1), count = LongArg(page), name = Missing();
    return detail::Object<Range>([&](Range** r) { return GoTo(&what, &which, &count, &name, r); });
  }
  Ptr<Range> GetRange() { return detail::Object<Range>([&](Range** r) { return get_Range(r); }); }
};

struct _Document : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Saved(VARIANT_BOOL* saved) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Saved(VARIANT_BOOL saved) = 0;
  virtual HRESULT STDMETHODCALLTYPE Save() = 0;
  // SaveChanges: 0 do not save, -1 save, -2 or omitted ask.
  virtual HRESULT STDMETHODCALLTYPE Close(VARIANT* saveChanges, VARIANT* originalFormat, VARIANT* routeDocument) = 0;
  // This method has the same name as the interface, and inside the struct it hides it. That is why
  // the type is spelt Word::Range throughout _Document.
  virtual HRESULT STDMETHODCALLTYPE Range(VARIANT* start, VARIANT* end, Word::Range** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Content(Word::Range** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bookmarks(Bookmarks** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Characters(Characters** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Comments(Comments** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Endnotes(Endnotes** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Fields(Fields** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Footnotes(Footnotes** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Hyperlinks(Hyperlinks** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ListParagraphs(ListParagraphs** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Paragraphs(Paragraphs** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Sections(Sections** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Tables(Tables** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TablesOfContents(TablesOfContents** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TablesOfFigures(TablesOfFigures** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Frames(Frames** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Variables(Variables** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_InlineShapes(InlineShapes** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ActiveWindow(Window** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PageSetup(PageSetup** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProtectionType(long* type) = 0;  // -1 none, 0..3
  virtual HRESULT STDMETHODCALLTYPE Protect(long type, VARIANT* noReset, VARIANT* password, VARIANT* useIRM,
                                            VARIANT* enforceStyleLock) = 0;
  // Takes the first three arguments of Protect and lacks the last two. There is no wrapper for it,
  // while ProtectWith goes through Protect.
  virtual HRESULT STDMETHODCALLTYPE Protect2002(long type, VARIANT* noReset, VARIANT* password) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unprotect(VARIANT* password) = 0;
  virtual HRESULT STDMETHODCALLTYPE AcceptAllRevisions() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TrackRevisions(VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TrackRevisions(VARIANT_BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FormsDesign(VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE ToggleFormsDesign() = 0;
  virtual HRESULT STDMETHODCALLTYPE UndoClear() = 0;

  std::u16string GetName() {
    BSTR t = nullptr;
    detail::Check(get_Name(&t));
    return detail::Text(t);
  }
  bool GetSaved() {
    VARIANT_BOOL v = VARIANT_FALSE;
    detail::Check(get_Saved(&v));
    // Compared with VARIANT_FALSE because true is -1 in a VARIANT_BOOL, and a test against 1 would
    // fail for a saved document.
    return v != VARIANT_FALSE;
  }
  // Sets the flag and writes no file: with true, the document counts as having no unsaved changes.
  void PutSaved(bool saved) { detail::Check(put_Saved(saved ? VARIANT_TRUE : VARIANT_FALSE)); }
  void SaveDocument() { detail::Check(Save()); }
  // With no argument the host asks the user, which can hold up the caller. Pass LongArg(0) to drop
  // the changes or LongArg(-1) to save them. The other two arguments are left out and share one
  // variant.
  void CloseDocument(VARIANT saveChanges = Missing()) {
    VARIANT none = Missing();
    detail::Check(Close(&saveChanges, &none, &none));
  }
  // The ends are character positions given as variants, for example LongArg(0) and LongArg(10) for
  // the first ten, and either can be omitted on its own.
  Ptr<Word::Range> GetRange(VARIANT start = Missing(), VARIANT end = Missing()) {
    return detail::Object<Word::Range>([&](Word::Range** r) { return Range(&start, &end, r); });
  }
  Ptr<Word::Range> GetContent() { return detail::Object<Word::Range>([&](Word::Range** r) { return get_Content(r); }); }
  // Wrappers exist for the collections whose items can be fetched. For the document's count-only
  // ones, such as Comments or Tables, the caller uses the raw getter and checks its result.
  Ptr<Bookmarks> GetBookmarks() { return detail::Object<Bookmarks>([&](Bookmarks** r) { return get_Bookmarks(r); }); }
  Ptr<Sections> GetSections() { return detail::Object<Sections>([&](Sections** r) { return get_Sections(r); }); }
  Ptr<Frames> GetFrames() { return detail::Object<Frames>([&](Frames** r) { return get_Frames(r); }); }
  Ptr<Variables> GetVariables() { return detail::Object<Variables>([&](Variables** r) { return get_Variables(r); }); }
  Ptr<Shapes> GetShapes() { return detail::Object<Shapes>([&](Shapes** r) { return get_Shapes(r); }); }
  Ptr<InlineShapes> GetInlineShapes() {
    return detail::Object<InlineShapes>([&](InlineShapes** r) { return get_InlineShapes(r); });
  }
  Ptr<Window> GetActiveWindow() { return detail::Object<Window>([&](Window** r) { return get_ActiveWindow(r); }); }
  Ptr<PageSetup> GetPageSetup() { return detail::Object<PageSetup>([&](PageSetup** r) { return get_PageSetup(r); }); }
  long GetProtectionType() {
    // Zero is a real protection type and -1 means none, so this start value must not be taken for
    // an answer. It does not escape on failure, because Check throws first.
    long v = 0;
    detail::Check(get_ProtectionType(&v));
    return v;
  }
  // Leaves out everything except the type and the password. An empty password is still sent as a
  // string of length 0, which is not the same as an omitted argument.
  void ProtectWith(long type, const std::u16string& password) {
    VARIANT none = Missing(), pw{};
    pw.vt = VT_BSTR;
    pw.bstrVal = detail::Bstr(password);
    const HRESULT hr = Protect(type, &none, &pw, &none, &none);
    SysFreeString(pw.bstrVal);
    detail::Check(hr);
  }
  void UnprotectWith(const std::u16string& password) {
    VARIANT pw{};
    pw.vt = VT_BSTR;
    pw.bstrVal = detail::Bstr(password);
    const HRESULT hr = Unprotect(&pw);
    // Freed before the check because a refused password is an ordinary outcome here, and it comes
    // out of Check as an exception.
    SysFreeString(pw.bstrVal);
    detail::Check(hr);
  }
};

// The root from which the add-in reaches everything else: the active document for content, the
// active window for layout and scrolling, and the selection for where the user is.
struct _Application : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Documents(Documents** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ActiveDocument(_Document** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ActiveWindow(Window** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Selection(Selection** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Windows(Windows** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ScreenUpdating(VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ScreenUpdating(VARIANT_BOOL value) = 0;
  // fVertical omitted or 0: horizontal; any other value: vertical.
  virtual HRESULT STDMETHODCALLTYPE PointsToPixels(float points, VARIANT* fVertical, float* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE PixelsToPoints(float pixels, VARIANT* fVertical, float* points) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CommandBars(_CommandBars** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Quit(VARIANT* saveChanges, VARIANT* originalFormat, VARIANT* routeDocument) = 0;

  std::u16string GetVersion() {
    BSTR t = nullptr;
    detail::Check(get_Version(&t));
    return detail::Text(t);
  }
  Ptr<Documents> GetDocuments() { return detail::Object<Documents>([&](Documents** r) { return get_Documents(r); }); }
  // Raises when the host refuses, as with no document open, so a caller that can run without a
  // document has to catch _com_error instead of testing for an empty Ptr.
  Ptr<_Document> GetActiveDocument() {
    return detail::Object<_Document>([&](_Document** r) { return get_ActiveDocument(r); });
  }
  Ptr<Window> GetActiveWindow() { return detail::Object<Window>([&](Window** r) { return get_ActiveWindow(r); }); }
  Ptr<Selection> GetSelection() { return detail::Object<Selection>([&](Selection** r) { return get_Selection(r); }); }
  Ptr<Windows> GetWindows() { return detail::Object<Windows>([&](Windows** r) { return get_Windows(r); }); }
  bool GetScreenUpdating() {
    VARIANT_BOOL v = VARIANT_FALSE;
    detail::Check(get_ScreenUpdating(&v));
    return v != VARIANT_FALSE;
  }
  // The setting belongs to the host and outlasts the call. Code that turns updating off should
  // read the old value first and put it back on every way out, exceptions included.
  void PutScreenUpdating(bool on) { detail::Check(put_ScreenUpdating(on ? VARIANT_TRUE : VARIANT_FALSE)); }
  float PointsToPixelsOf(float points, bool vertical = false) {
    // Any value other than 0 means vertical, and -1 is Automation's usual true. The direction
    // matters because the two axes may have different resolutions.
    VARIANT v = LongArg(vertical ? -1 : 0);
    float out = 0;
    // The result is a float and is passed on without rounding: at 96 dpi 72 points are 96 pixels,
    // but 10 points are about 13.33, so the caller decides how to round.
    detail::Check(PointsToPixels(points, &v, &out));
    return out;
  }
  // The inverse, with the same direction flag: at 96 dpi 96 pixels are 72 points. Use the same
  // axis both ways, or the value does not come back where the resolutions differ.
  float PixelsToPointsOf(float pixels, bool vertical = false) {
    VARIANT v = LongArg(vertical ? -1 : 0);
    float out = 0;
    detail::Check(PixelsToPoints(pixels, &v, &out));
    return out;
  }
  // Passes saveChanges on as CloseDocument does and leaves the other two arguments out. Pointers
  // to the host's objects should be released around this call, since they refer to an application
  // that is ending.
  void QuitApplication(VARIANT saveChanges = Missing()) {
    VARIANT none = Missing();
    detail::Check(Quit(&saveChanges, &none, &none));
  }
};

#undef WINSIM_WORD_FLOAT_GETTER

}  // namespace Word
