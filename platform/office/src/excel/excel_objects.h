// The spreadsheet hosts' COM objects over the workbook engine, and the
// host state they share: the open workbooks, the active one, screen
// updating, cell-edit mode and the application's event point. Each object
// is a thin view (a workbook plus a sheet, shape or area) that looks its
// target up on every call, so a deleted shape or closed workbook answers
// an error rather than stale data.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "office/package/owner_file.h"
#include "office/excel/excel.h"
#include "office/host/member_call.h"
#include "office/host/object_model.h"
#include "office/model/workbook.h"
#include "winsim/com/connection_points.h"
#include "winsim/com/dispatch_table.h"

namespace winsim::office::excel {

using com::Ptr;

// Answers of the spreadsheet hosts (office-host.md 4.1).
inline constexpr HRESULT kExcelError = static_cast<HRESULT>(0x800A03EC);
inline constexpr HRESULT kCellEditMode = static_cast<HRESULT>(0x800AC472);

// Every host object: its dual interface, IDispatch by name from its table,
// and ISupportErrorInfo so the throwing wrappers pick the host's
// description up.
template <class Interface>
class HostObject : public com::DispatchObject<Interface, ISupportErrorInfo> {
 public:
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

 protected:
  HostObject(std::u16string name, REFIID iid) : com::DispatchObject<Interface, ISupportErrorInfo>(std::move(name)), iid_(iid) {}
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == iid_) return static_cast<Interface*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
  }

 private:
  IID iid_;
};

// Where the scrolling pane of a sheet stands: the frozen area's corner and
// the first cell of the part that scrolls (the same cell when nothing is
// frozen).
struct SheetView {
  model::CellRef corner;
  model::CellRef scroll;
};

class Host;
class Application;

class Workbook final : public HostObject<Excel::_Workbook> {
 public:
  Workbook(std::shared_ptr<Host> host, model::Workbook book, std::filesystem::path file, std::u16string name);

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) override;
  HRESULT STDMETHODCALLTYPE get_Saved(VARIANT_BOOL* saved) override;
  HRESULT STDMETHODCALLTYPE put_Saved(VARIANT_BOOL saved) override;
  HRESULT STDMETHODCALLTYPE Save() override;
  HRESULT STDMETHODCALLTYPE Close(VARIANT SaveChanges, VARIANT Filename, VARIANT RouteWorkbook) override;
  HRESULT STDMETHODCALLTYPE get_ActiveSheet(IDispatch** sheet) override;
  HRESULT STDMETHODCALLTYPE get_Worksheets(Excel::Sheets** sheets) override;
  HRESULT STDMETHODCALLTYPE get_Sheets(Excel::Sheets** sheets) override;

  enum class Outcome { Done, Cancelled, SaveCancelled };
  // What a user or the members do, with the events the host fires.
  Outcome SaveBook();
  Outcome CloseBook(std::optional<bool> saveChanges, const std::filesystem::path& target);
  // Writes the file (and takes its name); FileError becomes 0x800A03EC.
  void WriteTo(const std::filesystem::path& file);

  // Raises 0x800A03EC once the workbook is closed.
  void EnsureOpen() const;
  // The index of a sheet in the model; raises when it is gone.
  std::size_t SheetIndex(model::ElementId sheet) const;
  model::Sheet& SheetOf(model::ElementId sheet) { return book.sheets[SheetIndex(sheet)]; }
  model::Sheet& ActiveSheet() { return book.sheets.at(book.activeSheet); }
  SheetView& ViewOf(const model::Sheet& sheet);
  // A sheet's COM object: a _Worksheet, or a chart sheet's.
  Ptr<IDispatch> SheetObject(std::size_t index);

  std::shared_ptr<Host> host;
  model::Workbook book;
  std::filesystem::path file;  // empty: never saved
  std::u16string name;
  bool open = true;
  // The owner file beside the workbook while it is open; read-only when
  // another host had it open first.
  package::OwnerFile owner;
  HWND window = nullptr;  // its "EXCEL7"
  std::optional<model::ElementId> selectedShape;
  // EnableCalculation and EnablePivotTable by sheet, where a test set them.
  struct Switches {
    bool enableCalculation = true;
    bool enablePivotTable = false;
  };
  std::map<model::ElementId, Switches> switches;

 private:
  std::map<model::ElementId, SheetView> views_;
};

// The shared state of one host and the operations on it.
class Host : public std::enable_shared_from_this<Host> {
 public:
  explicit Host(ShellServices& shell);

  ShellServices& shell;
  Application* application = nullptr;  // owned by the object model
  std::vector<Ptr<Workbook>> books;    // open, in opening order
  Workbook* active = nullptr;
  bool screenUpdating = true;
  bool editMode = false;
  std::u16string editText;
  int newBooks = 0;

  Workbook& Active() const;  // raises when none is open
  // Puts and methods on workbook objects refuse to run while a cell is edited.
  void RefuseInEditMode() const;

  Ptr<Workbook> Add(model::Workbook book, std::filesystem::path file, std::u16string name);
  void Activate(Workbook& book);
  void Remove(Workbook& book);
  // Fires an application event inside the shell's event scope; answers the
  // cancel flag the sinks left (false for events without one).
  bool FireBookEvent(DISPID id, Workbook& book, std::optional<bool> saveAsUI = std::nullopt, bool cancellable = true);
  void Shutdown();

  int Dpi() const;
  // Repaints the active workbook's window unless screen updating is off.
  void Repaint() const;
};

// Worksheets and Sheets: all sheets, or worksheets only.
class SheetCollection final : public HostObject<Excel::Sheets> {
 public:
  SheetCollection(Ptr<Workbook> book, bool worksheetsOnly);
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_Item(VARIANT Index, IDispatch** sheet) override;

 private:
  std::vector<std::size_t> Members() const;
  Ptr<Workbook> book_;
  bool worksheetsOnly_;
};

class Range final : public HostObject<Excel::Range> {
 public:
  Range(Ptr<Workbook> book, model::ElementId sheet, model::CellArea area);
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_CountLarge(VARIANT* count) override;
  HRESULT STDMETHODCALLTYPE get_Value(VARIANT RangeValueDataType, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Left(double* left) override;
  HRESULT STDMETHODCALLTYPE get_Top(double* top) override;
  HRESULT STDMETHODCALLTYPE get_Width(double* width) override;
  HRESULT STDMETHODCALLTYPE get_Height(double* height) override;
  HRESULT STDMETHODCALLTYPE get_Cells(Excel::Range** cells) override;
  HRESULT STDMETHODCALLTYPE get_Item(VARIANT RowIndex, VARIANT ColumnIndex, Excel::Range** cell) override;
  HRESULT STDMETHODCALLTYPE get_Row(LONG* row) override;
  HRESULT STDMETHODCALLTYPE get_Column(LONG* column) override;
  HRESULT STDMETHODCALLTYPE Select(VARIANT* result) override;

  // Our own ranges handed back to us (Goto, Range(Cell1, Cell2)).
  static Range* From(IDispatch* object);
  Workbook& Book() const { return *book_.Get(); }
  model::ElementId Sheet() const { return sheet_; }
  const model::CellArea& Area() const { return area_; }

 protected:
  void* FindInterface(REFIID riid) override;

 private:
  long long CellCount() const;

  Ptr<Workbook> book_;
  model::ElementId sheet_;
  model::CellArea area_;
};

Ptr<Excel::Range> MakeRange(Workbook& book, model::ElementId sheet, model::CellArea area);
Ptr<IDispatch> MakeWorksheet(Workbook& book, model::ElementId sheet);
Ptr<IDispatch> MakeChartSheet(Workbook& book, model::ElementId sheet);
Ptr<Excel::Shapes> MakeShapes(Workbook& book, model::ElementId sheet);
Ptr<Excel::Window> MakeWindow(Workbook& book);
Ptr<Excel::Dialogs> MakeDialogs(std::shared_ptr<Host> host);

// The application object, with its event point.
class Application final : public HostObject<Excel::_Application>, public IConnectionPointContainer {
 public:
  explicit Application(std::shared_ptr<Host> host);
  ~Application() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    return HostObject<Excel::_Application>::QueryInterface(riid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return HostObject<Excel::_Application>::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return HostObject<Excel::_Application>::Release(); }
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    return points_.EnumConnectionPoints(points);
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    return points_.FindConnectionPoint(riid, point);
  }

  HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) override;
  HRESULT STDMETHODCALLTYPE get_Workbooks(Excel::Workbooks** workbooks) override;
  HRESULT STDMETHODCALLTYPE get_ActiveWorkbook(Excel::_Workbook** workbook) override;
  HRESULT STDMETHODCALLTYPE get_ActiveWindow(Excel::Window** window) override;
  HRESULT STDMETHODCALLTYPE get_ActiveCell(Excel::Range** cell) override;
  HRESULT STDMETHODCALLTYPE get_Windows(Excel::Windows** windows) override;
  HRESULT STDMETHODCALLTYPE get_Sheets(Excel::Sheets** sheets) override;
  HRESULT STDMETHODCALLTYPE get_ScreenUpdating(VARIANT_BOOL* updating) override;
  HRESULT STDMETHODCALLTYPE put_ScreenUpdating(VARIANT_BOOL updating) override;
  HRESULT STDMETHODCALLTYPE Goto(VARIANT Reference, VARIANT Scroll) override;
  HRESULT STDMETHODCALLTYPE get_Dialogs(Excel::Dialogs** dialogs) override;
  HRESULT STDMETHODCALLTYPE get_CommandBars(_CommandBars** bars) override;
  HRESULT STDMETHODCALLTYPE Quit() override;

  com::ConnectionPoints& Points() { return points_; }

 protected:
  void* FindInterface(REFIID riid) override;

 private:
  std::shared_ptr<Host> host_;
  com::ConnectionPoints points_;
};

// A reference as the members take it: "Sheet1!A1:B2" (the sheet named),
// a defined name, or cells of the sheet it is seen from.
std::optional<std::pair<std::size_t, model::CellArea>> ResolveReference(const model::Workbook& book,
                                                                         std::size_t fromSheet,
                                                                         std::string_view reference);

// Helpers the objects share.
const VARIANT& Deref(const VARIANT& value);
bool IsMissing(const VARIANT& value);
// A VARIANT argument as a number or text; raises DISP_E_TYPEMISMATCH.
std::optional<double> NumberOf(const VARIANT& value);
std::u16string TextOf(const VARIANT& value);
BSTR MakeBstr(std::u16string_view text);
std::u16string Utf16(std::string_view text);
std::string Utf8(std::u16string_view text);
// Hands an object out through a raw out parameter.
template <class T, class U>
HRESULT HandOut(Ptr<U> object, T** out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<T*>(object.Get());
  if (*out != nullptr) (*out)->AddRef();
  return S_OK;
}

}  // namespace winsim::office::excel
