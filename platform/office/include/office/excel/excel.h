// The spreadsheet hosts' object model (Excel, ET) as an add-in sees it:
// dual interfaces with their published IIDs, raw HRESULT methods, throwing
// wrappers (GetX/PutX/X raise _com_error with the host's error info) and
// IDispatch by name. Only the members the add-in relies on are declared;
// the hosts answer everything else with E_NOTIMPL. The header stands alone:
// an add-in includes it without the engine behind it.
//
// Errors the hosts raise: 0x800A03EC (wrong password, change to a protected
// sheet, unknown range name, cancelled save), 0x800AC472 (a put or method
// while a cell is being edited), DISP_E_BADINDEX (index out of range).
#pragma once

#include <string>

#include "comdef.h"
#include "oaidl.h"
#include "oleauto.h"
#include "office/common/office_ids.h"
#include "winsim/com/object.h"

namespace Excel {

#define WINSIM_EXCEL_GUID(first) IID{first, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}
inline constexpr IID IID__Application = WINSIM_EXCEL_GUID(0x000208D5);
inline constexpr IID IID__Chart = WINSIM_EXCEL_GUID(0x000208D6);
inline constexpr IID IID_Sheets = WINSIM_EXCEL_GUID(0x000208D7);
inline constexpr IID IID__Worksheet = WINSIM_EXCEL_GUID(0x000208D8);
inline constexpr IID IID__Workbook = WINSIM_EXCEL_GUID(0x000208DA);
inline constexpr IID IID_Workbooks = WINSIM_EXCEL_GUID(0x000208DB);
inline constexpr IID IID_Range = WINSIM_EXCEL_GUID(0x00020846);
inline constexpr IID IID_Dialogs = WINSIM_EXCEL_GUID(0x00020879);
inline constexpr IID IID_Dialog = WINSIM_EXCEL_GUID(0x0002087A);
inline constexpr IID IID_Windows = WINSIM_EXCEL_GUID(0x00020892);
inline constexpr IID IID_Window = WINSIM_EXCEL_GUID(0x00020893);
inline constexpr IID IID_Hyperlinks = WINSIM_EXCEL_GUID(0x00024430);
inline constexpr IID IID_Shape = WINSIM_EXCEL_GUID(0x00024439);
inline constexpr IID IID_Shapes = WINSIM_EXCEL_GUID(0x0002443A);
// The application's event interface (a dispinterface: sinks are IDispatch).
inline constexpr IID DIID_AppEvents = WINSIM_EXCEL_GUID(0x00024413);
// Office-wide drawing interfaces a sheet shape hands out.
inline constexpr IID IID_PictureFormat = WINSIM_EXCEL_GUID(0x000C031A);
inline constexpr IID IID_TextRange2 = WINSIM_EXCEL_GUID(0x000C0397);
inline constexpr IID IID_TextFrame2 = WINSIM_EXCEL_GUID(0x000C0398);
#undef WINSIM_EXCEL_GUID

// AppEvents DISPIDs (published).
inline constexpr DISPID DISPID_NewWorkbook = 0x61D;
inline constexpr DISPID DISPID_WorkbookOpen = 0x61F;
inline constexpr DISPID DISPID_WorkbookBeforeClose = 0x622;
inline constexpr DISPID DISPID_WorkbookBeforeSave = 0x623;
inline constexpr DISPID DISPID_WorkbookBeforePrint = 0x624;

// Numbers the members take and answer.
inline constexpr LONG xlWorksheet = -4167;
inline constexpr LONG xlChart = -4109;
inline constexpr LONG xlNoSelection = -4142;
inline constexpr LONG xlUnlockedCells = 1;
inline constexpr LONG xlNoRestrictions = 0;
inline constexpr LONG xlDialogSaveAs = 5;
inline constexpr LONG xlOpenXMLWorkbook = 51;
inline constexpr LONG msoAutoShape = 1;
inline constexpr LONG msoPicture = 13;
inline constexpr LONG msoTextEffect = 15;
inline constexpr LONG msoTextBox = 17;
inline constexpr LONG msoBringToFront = 0;
inline constexpr LONG msoSendToBack = 1;
inline constexpr LONG msoTrue = -1;
inline constexpr LONG msoFalse = 0;
inline constexpr LONG msoTextOrientationHorizontal = 1;

struct _Workbook;
struct Workbooks;
struct Window;
struct Windows;
struct Sheets;
struct _Worksheet;
struct Range;
struct Shapes;
struct Shape;
struct Hyperlinks;
struct Dialogs;
struct Dialog;
struct TextFrame2;
struct TextRange2;
struct PictureFormat;

namespace detail {
inline void Check(HRESULT hr, IUnknown* object, REFIID iid) {
  if (hr < 0) _com_issue_errorex(hr, object, iid);
}
inline std::u16string TakeText(BSTR text) {
  std::u16string out(text == nullptr ? u"" : text, SysStringLen(text));
  SysFreeString(text);
  return out;
}
// A VARIANT argument for the wrappers: omitted, a number or a text.
inline VARIANT Missing() {
  VARIANT v{};
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}
inline VARIANT Long(LONG value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
}  // namespace detail

template <class T>
using Ptr = winsim::com::Ptr<T>;

// A wrapper's getter of an object: the raw out parameter adopted by a Ptr.
#define WINSIM_EXCEL_THIS_IID(iid) \
  void Check(HRESULT hr) { detail::Check(hr, this, iid); }

struct _Application : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Workbooks(Workbooks** workbooks) = 0;
  // Nothing (null, S_OK) when no workbook is open.
  virtual HRESULT STDMETHODCALLTYPE get_ActiveWorkbook(_Workbook** workbook) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ActiveWindow(Window** window) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ActiveCell(Range** cell) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Windows(Windows** windows) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Sheets(Sheets** sheets) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ScreenUpdating(VARIANT_BOOL* updating) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ScreenUpdating(VARIANT_BOOL updating) = 0;
  // Reference: an A1 text, a defined name or a Range; Scroll: bring it to the window's corner.
  virtual HRESULT STDMETHODCALLTYPE Goto(VARIANT Reference, VARIANT Scroll) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Dialogs(Dialogs** dialogs) = 0;
  // The shell's command bars (no wrapper: _CommandBars is declared by the shell's header).
  virtual HRESULT STDMETHODCALLTYPE get_CommandBars(_CommandBars** bars) = 0;
  virtual HRESULT STDMETHODCALLTYPE Quit() = 0;

  WINSIM_EXCEL_THIS_IID(IID__Application)
  std::u16string GetVersion() { BSTR v = nullptr; Check(get_Version(&v)); return detail::TakeText(v); }
  Ptr<Workbooks> GetWorkbooks() { Workbooks* p = nullptr; Check(get_Workbooks(&p)); return Ptr<Workbooks>::Adopt(p); }
  Ptr<_Workbook> GetActiveWorkbook() { _Workbook* p = nullptr; Check(get_ActiveWorkbook(&p)); return Ptr<_Workbook>::Adopt(p); }
  Ptr<Window> GetActiveWindow() { Window* p = nullptr; Check(get_ActiveWindow(&p)); return Ptr<Window>::Adopt(p); }
  Ptr<Range> GetActiveCell() { Range* p = nullptr; Check(get_ActiveCell(&p)); return Ptr<Range>::Adopt(p); }
  Ptr<Windows> GetWindows() { Windows* p = nullptr; Check(get_Windows(&p)); return Ptr<Windows>::Adopt(p); }
  Ptr<Sheets> GetSheets() { Sheets* p = nullptr; Check(get_Sheets(&p)); return Ptr<Sheets>::Adopt(p); }
  bool GetScreenUpdating() { VARIANT_BOOL v = 0; Check(get_ScreenUpdating(&v)); return v != VARIANT_FALSE; }
  void PutScreenUpdating(bool v) { Check(put_ScreenUpdating(v ? VARIANT_TRUE : VARIANT_FALSE)); }
  void GotoReference(const VARIANT& reference, const VARIANT& scroll = detail::Missing()) { Check(Goto(reference, scroll)); }
  Ptr<Dialogs> GetDialogs() { Dialogs* p = nullptr; Check(get_Dialogs(&p)); return Ptr<Dialogs>::Adopt(p); }
  void DoQuit() { Check(Quit()); }

 protected:
  ~_Application() = default;
};

struct Workbooks : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  WINSIM_EXCEL_THIS_IID(IID_Workbooks)
  LONG GetCount() { LONG v = 0; Check(get_Count(&v)); return v; }

 protected:
  ~Workbooks() = default;
};

struct Windows : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  WINSIM_EXCEL_THIS_IID(IID_Windows)
  LONG GetCount() { LONG v = 0; Check(get_Count(&v)); return v; }

 protected:
  ~Windows() = default;
};

struct Window : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_FreezePanes(VARIANT_BOOL* frozen) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Zoom(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Zoom(double percent) = 0;  // 10 to 400
  // From the top-left visible cell (with frozen panes, the frozen area's
  // corner) to the last cell partly shown.
  virtual HRESULT STDMETHODCALLTYPE get_VisibleRange(Range** range) = 0;

  WINSIM_EXCEL_THIS_IID(IID_Window)
  bool GetFreezePanes() { VARIANT_BOOL v = 0; Check(get_FreezePanes(&v)); return v != VARIANT_FALSE; }
  double GetZoom() { double v = 0; Check(get_Zoom(&v)); return v; }
  void PutZoom(double v) { Check(put_Zoom(v)); }
  Ptr<Range> GetVisibleRange() { Range* p = nullptr; Check(get_VisibleRange(&p)); return Ptr<Range>::Adopt(p); }

 protected:
  ~Window() = default;
};

struct _Workbook : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) = 0;  // the folder; "" when never saved
  virtual HRESULT STDMETHODCALLTYPE get_Saved(VARIANT_BOOL* saved) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Saved(VARIANT_BOOL saved) = 0;
  virtual HRESULT STDMETHODCALLTYPE Save() = 0;
  virtual HRESULT STDMETHODCALLTYPE Close(VARIANT SaveChanges, VARIANT Filename, VARIANT RouteWorkbook) = 0;
  // A worksheet (_Worksheet) or a chart sheet (refuses _Worksheet).
  virtual HRESULT STDMETHODCALLTYPE get_ActiveSheet(IDispatch** sheet) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Worksheets(Sheets** sheets) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Sheets(Sheets** sheets) = 0;

  WINSIM_EXCEL_THIS_IID(IID__Workbook)
  std::u16string GetName() { BSTR v = nullptr; Check(get_Name(&v)); return detail::TakeText(v); }
  std::u16string GetPath() { BSTR v = nullptr; Check(get_Path(&v)); return detail::TakeText(v); }
  bool GetSaved() { VARIANT_BOOL v = 0; Check(get_Saved(&v)); return v != VARIANT_FALSE; }
  void PutSaved(bool v) { Check(put_Saved(v ? VARIANT_TRUE : VARIANT_FALSE)); }
  void DoSave() { Check(Save()); }
  void DoClose(const VARIANT& saveChanges = detail::Missing()) { Check(Close(saveChanges, detail::Missing(), detail::Missing())); }
  Ptr<IDispatch> GetActiveSheet() { IDispatch* p = nullptr; Check(get_ActiveSheet(&p)); return Ptr<IDispatch>::Adopt(p); }
  Ptr<Sheets> GetWorksheets() { Sheets* p = nullptr; Check(get_Worksheets(&p)); return Ptr<Sheets>::Adopt(p); }
  Ptr<Sheets> GetSheets() { Sheets* p = nullptr; Check(get_Sheets(&p)); return Ptr<Sheets>::Adopt(p); }

 protected:
  ~_Workbook() = default;
};

// Worksheets (worksheets only) and Sheets (chart sheets too).
struct Sheets : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  // Index: a position from 1 or a sheet name.
  virtual HRESULT STDMETHODCALLTYPE get_Item(VARIANT Index, IDispatch** sheet) = 0;

  WINSIM_EXCEL_THIS_IID(IID_Sheets)
  LONG GetCount() { LONG v = 0; Check(get_Count(&v)); return v; }
  Ptr<IDispatch> GetItem(const VARIANT& index) { IDispatch* p = nullptr; Check(get_Item(index, &p)); return Ptr<IDispatch>::Adopt(p); }

 protected:
  ~Sheets() = default;
};

// A chart sheet: what the add-in may read of it before it finds it is not a worksheet.
struct _Chart : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Index(LONG* index) = 0;

  WINSIM_EXCEL_THIS_IID(IID__Chart)
  std::u16string GetName() { BSTR v = nullptr; Check(get_Name(&v)); return detail::TakeText(v); }
  LONG GetIndex() { LONG v = 0; Check(get_Index(&v)); return v; }

 protected:
  ~_Chart() = default;
};

struct _Worksheet : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Index(LONG* index) = 0;  // among all sheets, from 1
  virtual HRESULT STDMETHODCALLTYPE get_EnableCalculation(VARIANT_BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EnablePivotTable(VARIANT_BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Hyperlinks(Hyperlinks** links) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Type(LONG* type) = 0;  // xlWorksheet
  virtual HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** shapes) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UsedRange(Range** range) = 0;
  // Cell1: an A1 reference, a defined name or a Range; Cell2 (optional): the other corner.
  virtual HRESULT STDMETHODCALLTYPE get_Range(VARIANT Cell1, VARIANT Cell2, Range** range) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cells(Range** cells) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProtectContents(VARIANT_BOOL* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProtectDrawingObjects(VARIANT_BOOL* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProtectScenarios(VARIANT_BOOL* on) = 0;
  // Password and fifteen optional flags: DrawingObjects, Contents, Scenarios
  // (each true when omitted), then twelve the hosts take and ignore.
  virtual HRESULT STDMETHODCALLTYPE Protect(VARIANT Password, VARIANT DrawingObjects, VARIANT Contents,
                                            VARIANT Scenarios, VARIANT UserInterfaceOnly,
                                            VARIANT AllowFormattingCells, VARIANT AllowFormattingColumns,
                                            VARIANT AllowFormattingRows, VARIANT AllowInsertingColumns,
                                            VARIANT AllowInsertingRows, VARIANT AllowInsertingHyperlinks,
                                            VARIANT AllowDeletingColumns, VARIANT AllowDeletingRows,
                                            VARIANT AllowSorting, VARIANT AllowFiltering,
                                            VARIANT AllowUsingPivotTables) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unprotect(VARIANT Password) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EnableSelection(LONG* mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_EnableSelection(LONG mode) = 0;

  WINSIM_EXCEL_THIS_IID(IID__Worksheet)
  std::u16string GetName() { BSTR v = nullptr; Check(get_Name(&v)); return detail::TakeText(v); }
  void PutName(const std::u16string& name) {
    BSTR v = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    const HRESULT hr = put_Name(v);
    SysFreeString(v);
    Check(hr);
  }
  LONG GetIndex() { LONG v = 0; Check(get_Index(&v)); return v; }
  bool GetEnableCalculation() { VARIANT_BOOL v = 0; Check(get_EnableCalculation(&v)); return v != VARIANT_FALSE; }
  bool GetEnablePivotTable() { VARIANT_BOOL v = 0; Check(get_EnablePivotTable(&v)); return v != VARIANT_FALSE; }
  Ptr<Hyperlinks> GetHyperlinks() { Hyperlinks* p = nullptr; Check(get_Hyperlinks(&p)); return Ptr<Hyperlinks>::Adopt(p); }
  LONG GetType() { LONG v = 0; Check(get_Type(&v)); return v; }
  Ptr<Shapes> GetShapes() { Shapes* p = nullptr; Check(get_Shapes(&p)); return Ptr<Shapes>::Adopt(p); }
  Ptr<Range> GetUsedRange() { Range* p = nullptr; Check(get_UsedRange(&p)); return Ptr<Range>::Adopt(p); }
  Ptr<Range> GetRange(const VARIANT& cell1, const VARIANT& cell2 = detail::Missing()) {
    Range* p = nullptr;
    Check(get_Range(cell1, cell2, &p));
    return Ptr<Range>::Adopt(p);
  }
  Ptr<Range> GetCells() { Range* p = nullptr; Check(get_Cells(&p)); return Ptr<Range>::Adopt(p); }
  bool GetProtectContents() { VARIANT_BOOL v = 0; Check(get_ProtectContents(&v)); return v != VARIANT_FALSE; }
  bool GetProtectDrawingObjects() { VARIANT_BOOL v = 0; Check(get_ProtectDrawingObjects(&v)); return v != VARIANT_FALSE; }
  bool GetProtectScenarios() { VARIANT_BOOL v = 0; Check(get_ProtectScenarios(&v)); return v != VARIANT_FALSE; }
  void DoProtect(const VARIANT& password) {
    const VARIANT m = detail::Missing();
    Check(Protect(password, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m));
  }
  void DoUnprotect(const VARIANT& password) { Check(Unprotect(password)); }
  LONG GetEnableSelection() { LONG v = 0; Check(get_EnableSelection(&v)); return v; }
  void PutEnableSelection(LONG v) { Check(put_EnableSelection(v)); }

 protected:
  ~_Worksheet() = default;
};

struct Hyperlinks : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  WINSIM_EXCEL_THIS_IID(IID_Hyperlinks)
  LONG GetCount() { LONG v = 0; Check(get_Count(&v)); return v; }

 protected:
  ~Hyperlinks() = default;
};

struct Range : IDispatch {
  // Past a 32-bit count (a whole sheet is 17,179,869,184 cells) Count
  // raises an overflow, as Excel's does; CountLarge answers any count.
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CountLarge(VARIANT* count) = 0;
  // One cell: VT_R8, VT_BSTR, VT_BOOL or VT_EMPTY; several: a 2-D SAFEARRAY
  // of VARIANT, rows in dimension 1, both bounds from 1.
  virtual HRESULT STDMETHODCALLTYPE get_Value(VARIANT RangeValueDataType, VARIANT* value) = 0;
  // Points from A1's corner.
  virtual HRESULT STDMETHODCALLTYPE get_Left(double* left) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Top(double* top) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Width(double* width) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(double* height) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cells(Range** cells) = 0;
  // The cell at (row, column) from this range's first cell, both from 1.
  virtual HRESULT STDMETHODCALLTYPE get_Item(VARIANT RowIndex, VARIANT ColumnIndex, Range** cell) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Row(LONG* row) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Column(LONG* column) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select(VARIANT* result) = 0;

  WINSIM_EXCEL_THIS_IID(IID_Range)
  LONG GetCount() { LONG v = 0; Check(get_Count(&v)); return v; }
  long long GetCountLarge() {
    VARIANT v{};
    Check(get_CountLarge(&v));
    return v.vt == VT_I8 ? v.llVal : v.vt == VT_R8 ? static_cast<long long>(v.dblVal) : 0;
  }
  // The caller clears the VARIANT.
  VARIANT GetValue() { VARIANT v{}; Check(get_Value(detail::Missing(), &v)); return v; }
  double GetLeft() { double v = 0; Check(get_Left(&v)); return v; }
  double GetTop() { double v = 0; Check(get_Top(&v)); return v; }
  double GetWidth() { double v = 0; Check(get_Width(&v)); return v; }
  double GetHeight() { double v = 0; Check(get_Height(&v)); return v; }
  Ptr<Range> GetCells() { Range* p = nullptr; Check(get_Cells(&p)); return Ptr<Range>::Adopt(p); }
  Ptr<Range> GetItem(LONG row, LONG column) {
    Range* p = nullptr;
    Check(get_Item(detail::Long(row), detail::Long(column), &p));
    return Ptr<Range>::Adopt(p);
  }
  LONG GetRow() { LONG v = 0; Check(get_Row(&v)); return v; }
  LONG GetColumn() { LONG v = 0; Check(get_Column(&v)); return v; }
  void DoSelect() { VARIANT v{}; Check(Select(&v)); VariantClear(&v); }

 protected:
  ~Range() = default;
};

struct Shapes : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  // Index: a position from 1 (back to front) or a shape name.
  virtual HRESULT STDMETHODCALLTYPE Item(VARIANT Index, Shape** shape) = 0;
  // Width and Height -1 keep the picture's own size; a linked picture is not offered.
  virtual HRESULT STDMETHODCALLTYPE AddPicture(BSTR Filename, LONG LinkToFile, LONG SaveWithDocument, float Left,
                                               float Top, float Width, float Height, Shape** shape) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddTextbox(LONG Orientation, float Left, float Top, float Width, float Height,
                                               Shape** shape) = 0;

  WINSIM_EXCEL_THIS_IID(IID_Shapes)
  LONG GetCount() { LONG v = 0; Check(get_Count(&v)); return v; }
  Ptr<Shape> GetItem(const VARIANT& index) { Shape* p = nullptr; Check(Item(index, &p)); return Ptr<Shape>::Adopt(p); }
  Ptr<Shape> DoAddPicture(const std::u16string& file, LONG link, LONG save, float left, float top, float width,
                          float height) {
    BSTR name = SysAllocStringLen(file.data(), static_cast<UINT>(file.size()));
    Shape* p = nullptr;
    const HRESULT hr = AddPicture(name, link, save, left, top, width, height, &p);
    SysFreeString(name);
    Check(hr);
    return Ptr<Shape>::Adopt(p);
  }
  Ptr<Shape> DoAddTextbox(LONG orientation, float left, float top, float width, float height) {
    Shape* p = nullptr;
    Check(AddTextbox(orientation, left, top, width, height, &p));
    return Ptr<Shape>::Adopt(p);
  }

 protected:
  ~Shapes() = default;
};

struct TextRange2 : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) = 0;
  WINSIM_EXCEL_THIS_IID(IID_TextRange2)
  std::u16string GetText() { BSTR v = nullptr; Check(get_Text(&v)); return detail::TakeText(v); }

 protected:
  ~TextRange2() = default;
};

struct TextFrame2 : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_TextRange(TextRange2** range) = 0;
  WINSIM_EXCEL_THIS_IID(IID_TextFrame2)
  Ptr<TextRange2> GetTextRange() { TextRange2* p = nullptr; Check(get_TextRange(&p)); return Ptr<TextRange2>::Adopt(p); }

 protected:
  ~TextFrame2() = default;
};

struct PictureFormat : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE put_TransparencyColor(LONG bgr) = 0;  // 0xBBGGRR
  WINSIM_EXCEL_THIS_IID(IID_PictureFormat)
  void PutTransparencyColor(LONG bgr) { Check(put_TransparencyColor(bgr)); }

 protected:
  ~PictureFormat() = default;
};

struct Shape : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Type(LONG* type) = 0;
  // Points from A1's corner.
  virtual HRESULT STDMETHODCALLTYPE get_Left(float* left) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Left(float left) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Top(float* top) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Top(float top) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Width(float* width) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Width(float width) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(float* height) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Height(float height) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AlternativeText(BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AlternativeText(BSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TextFrame2(TextFrame2** frame) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Visible(LONG* visible) = 0;  // msoTrue / msoFalse
  virtual HRESULT STDMETHODCALLTYPE put_Visible(LONG visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PictureFormat(PictureFormat** format) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LockAspectRatio(LONG* locked) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_LockAspectRatio(LONG locked) = 0;
  virtual HRESULT STDMETHODCALLTYPE ZOrder(LONG ZOrderCmd) = 0;  // msoBringToFront / msoSendToBack
  virtual HRESULT STDMETHODCALLTYPE Delete() = 0;

  WINSIM_EXCEL_THIS_IID(IID_Shape)
  std::u16string GetName() { BSTR v = nullptr; Check(get_Name(&v)); return detail::TakeText(v); }
  void PutName(const std::u16string& name) {
    BSTR v = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    const HRESULT hr = put_Name(v);
    SysFreeString(v);
    Check(hr);
  }
  LONG GetType() { LONG v = 0; Check(get_Type(&v)); return v; }
  float GetLeft() { float v = 0; Check(get_Left(&v)); return v; }
  void PutLeft(float v) { Check(put_Left(v)); }
  float GetTop() { float v = 0; Check(get_Top(&v)); return v; }
  void PutTop(float v) { Check(put_Top(v)); }
  float GetWidth() { float v = 0; Check(get_Width(&v)); return v; }
  void PutWidth(float v) { Check(put_Width(v)); }
  float GetHeight() { float v = 0; Check(get_Height(&v)); return v; }
  void PutHeight(float v) { Check(put_Height(v)); }
  std::u16string GetAlternativeText() { BSTR v = nullptr; Check(get_AlternativeText(&v)); return detail::TakeText(v); }
  void PutAlternativeText(const std::u16string& text) {
    BSTR v = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    const HRESULT hr = put_AlternativeText(v);
    SysFreeString(v);
    Check(hr);
  }
  Ptr<TextFrame2> GetTextFrame2() { TextFrame2* p = nullptr; Check(get_TextFrame2(&p)); return Ptr<TextFrame2>::Adopt(p); }
  LONG GetVisible() { LONG v = 0; Check(get_Visible(&v)); return v; }
  void PutVisible(LONG v) { Check(put_Visible(v)); }
  Ptr<PictureFormat> GetPictureFormat() {
    PictureFormat* p = nullptr;
    Check(get_PictureFormat(&p));
    return Ptr<PictureFormat>::Adopt(p);
  }
  LONG GetLockAspectRatio() { LONG v = 0; Check(get_LockAspectRatio(&v)); return v; }
  void PutLockAspectRatio(LONG v) { Check(put_LockAspectRatio(v)); }
  void DoZOrder(LONG command) { Check(ZOrder(command)); }
  void DoDelete() { Check(Delete()); }

 protected:
  ~Shape() = default;
};

struct Dialog : IDispatch {
  // Save As (dialog 5): Arg1 the file name, Arg2 the format (51, .xlsx);
  // answers whether the user saved.
  virtual HRESULT STDMETHODCALLTYPE Show(VARIANT Arg1, VARIANT Arg2, VARIANT Arg3, VARIANT Arg4, VARIANT Arg5,
                                         VARIANT Arg6, VARIANT Arg7, VARIANT Arg8, VARIANT Arg9, VARIANT Arg10,
                                         VARIANT Arg11, VARIANT Arg12, VARIANT Arg13, VARIANT Arg14, VARIANT Arg15,
                                         VARIANT Arg16, VARIANT Arg17, VARIANT Arg18, VARIANT Arg19, VARIANT Arg20,
                                         VARIANT Arg21, VARIANT Arg22, VARIANT Arg23, VARIANT Arg24, VARIANT Arg25,
                                         VARIANT Arg26, VARIANT Arg27, VARIANT Arg28, VARIANT Arg29, VARIANT Arg30,
                                         VARIANT_BOOL* result) = 0;

  WINSIM_EXCEL_THIS_IID(IID_Dialog)
  bool DoShow(const VARIANT& arg1, const VARIANT& arg2) {
    const VARIANT m = detail::Missing();
    VARIANT_BOOL v = VARIANT_FALSE;
    Check(Show(arg1, arg2, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, &v));
    return v != VARIANT_FALSE;
  }

 protected:
  ~Dialog() = default;
};

struct Dialogs : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Item(VARIANT Index, Dialog** dialog) = 0;
  WINSIM_EXCEL_THIS_IID(IID_Dialogs)
  Ptr<Dialog> GetItem(LONG index) { Dialog* p = nullptr; Check(get_Item(detail::Long(index), &p)); return Ptr<Dialog>::Adopt(p); }

 protected:
  ~Dialogs() = default;
};

#undef WINSIM_EXCEL_THIS_IID

}  // namespace Excel
