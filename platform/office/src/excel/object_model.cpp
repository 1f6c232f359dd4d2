// The spreadsheet host as the shell and the runner drive it: what a user
// does (open, new, save, print, close), view commands, pictures and the
// JSON dump.
#include <json/json.h>

#include <charconv>

#include "document_window.h"
#include "office/host/host_kind.h"
#include "office/package/file_error.h"
#include "office/render/render.h"
#include "office/testing/excel_testing.h"
#include "office/testing/model_dump.h"
#include "office/xlsx/xlsx_file.h"
#include "package/office_log.h"
#include "win32/window.h"
#include "winsim/com/guard.h"

namespace winsim::office::excel {

namespace {

// Logs the code and passes it through. Unlike AsUser it sets no error info.
HRESULT Failed(const std::string& what, HRESULT hr) {
  Log().error("{}: failed with {:#010x}", what, static_cast<unsigned>(hr));
  return hr;
}

// Runs a user's action; a raised error is logged and answered with the
// thread's error info, as Excel's own refusal carries its reason (the
// EXCEPINFO description a caller through IDispatch sees).
template <class Body>
HRESULT AsUser(HostKind kind, const std::string& what, Body&& body) {
  // A code the body returns passes through unchanged and sets no error info. The two catch
  // branches are what give the caller a description.
  try {
    return body();
  } catch (const HostError& error) {
    Log().error("{}: {}", what, Utf8(error.description));
    return com::ReportError(error.hr, HostName(kind), error.description);
  } catch (const FileError& error) {
    Log().error("{}: {}", what, error.what());
    return com::ReportError(kExcelError, HostName(kind), Utf16(error.what()));
  }
}

std::string AreaText(const model::CellArea& area) {
  return model::FormatCellRef(area.first) + ":" + model::FormatCellRef(area.last);
}

// The function returned refers to the workbook rather than copying it, so it must not outlive it.
// The uses below pass it straight into one call.
render::PictureBytes BytesOf(const model::Workbook& book) {
  return [&book](const model::PictureData& p) { return xlsx::PictureBytes(book, p); };
}

// Turns the shell's commands into calls on the shared Host and its workbooks, and their outcomes
// into HRESULTs.
class ExcelModel final : public ObjectModel {
 public:
  // The Host is made through make_shared because it hands out shared pointers to itself when
  // workbooks are added.
  explicit ExcelModel(ShellServices& shell) : host_(std::make_shared<Host>(shell)), kind_(shell.Kind()) {
    SetErrorSource(shell.Kind());
    application_ = Ptr<excel::Application>::Adopt(new excel::Application(host_));
    // A plain pointer, since the application already holds the Host by shared_ptr and a counted
    // one back would keep both alive for ever.
    host_->application = application_.Get();
  }
  ~ExcelModel() override {
    // Shutdown still needs the application pointer to disconnect the event sinks, so it comes
    // before the reset. Clients may hold workbooks, and through them the Host, longer than this
    // model. From here on FireBookEvent finds null and does nothing.
    host_->Shutdown();
    host_->application = nullptr;
  }

  // Borrowed: no reference is added for the caller.
  IDispatch* Application() override { return static_cast<Excel::_Application*>(application_.Get()); }

  HRESULT Open(const std::filesystem::path& file) override {
    return AsUser(kind_, "open " + file.string(), [&] {
      const std::string extension = file.extension().string();
      if (extension != ".xlsx" && extension != ".XLSX") {
        Log().error("open {}: only .xlsx workbooks are offered", file.string());
        return kExcelError;
      }
      package::OwnerFile owner = package::OwnerFile::Claim(file, package::OwnerNaming::Excel);
      // The file is claimed before it is read. If reading fails, the claim is still a local, no
      // workbook has been added, and AsUser reports the reason.
      model::Workbook book = xlsx::Open(file);
      Ptr<Workbook> made = host_->Add(std::move(book), file, file.filename().u16string());
      // The claim moves into the workbook before the open event, so a handler that saves at once
      // already finds it there.
      made->owner = std::move(owner);
      host_->FireBookEvent(Excel::DISPID_WorkbookOpen, *made.Get(), std::nullopt, false);
      return S_OK;
    });
  }

  HRESULT New() override {
    return AsUser(kind_, "new workbook", [&] {
      // The counter is not lowered when a workbook closes: after Book1 is closed, the next new one
      // is Book2. The empty path given to Add marks it as never saved, so its first save asks for
      // a name.
      const std::u16string name = u"Book" + Utf16(std::to_string(++host_->newBooks));
      Ptr<Workbook> made = host_->Add(xlsx::New(), {}, name);
      host_->FireBookEvent(Excel::DISPID_NewWorkbook, *made.Get(), std::nullopt, false);
      return S_OK;
    });
  }

  HRESULT Activate(std::u16string_view name) override {
    for (const Ptr<Workbook>& book : host_->books) {
      // The first match in opening order wins.
      if (book->name == name) {
        host_->Activate(*book.Get());
        return S_OK;
      }
    }
    return Failed("activate " + Utf8(name), E_INVALIDARG);
  }

  HRESULT Save() override {
    return AsUser(kind_, "save", [&] {
      // Active comes first, so having no workbook is reported ahead of a cell being edited.
      Workbook& book = host_->Active();
      host_->RefuseInEditMode();
      // A save dialog the user dismisses is an error, while a handler's cancel answers S_OK.
      return book.SaveBook() == Workbook::Outcome::SaveCancelled ? kExcelError : S_OK;
    });
  }

  HRESULT SaveAs(const std::filesystem::path& file) override {
    return AsUser(kind_, "save as " + file.string(), [&] {
      Workbook& book = host_->Active();
      host_->RefuseInEditMode();
      // A handler may close the workbook during the event, and its open flag is read afterwards.
      Ptr<Workbook> keep(&book);
      // The path is already chosen, but handlers are still told this is a Save As. A cancel or a
      // closed workbook ends quietly with S_OK and nothing is written.
      if (host_->FireBookEvent(Excel::DISPID_WorkbookBeforeSave, book, true) || !book.open) return S_OK;
      book.WriteTo(file);
      return S_OK;
    });
  }

  HRESULT Print() override {
    return AsUser(kind_, "print", [&] {
      Workbook& book = host_->Active();
      // A handler's cancel is not an error here either. With no workbook open, Active has already
      // raised.
      if (host_->FireBookEvent(Excel::DISPID_WorkbookBeforePrint, book)) {
        Log().info("printing {} cancelled by an event handler", Utf8(book.name));
        return S_OK;
      }
      Log().info("{} printed (no printer is modelled)", Utf8(book.name));
      return S_OK;
    });
  }

  HRESULT Close(std::u16string_view name) override {
    return AsUser(kind_, "close " + Utf8(name), [&] {
      // An empty name means the active workbook.
      Workbook* book = name.empty() ? &host_->Active() : Find(name);
      if (book == nullptr) return E_INVALIDARG;
      host_->RefuseInEditMode();
      const auto outcome = book->CloseBook(std::nullopt, {});
      // Three answers: S_OK when closed, S_FALSE when a handler cancelled, and kExcelError when
      // the user backed out of a prompt.
      return outcome == Workbook::Outcome::SaveCancelled ? kExcelError : outcome == Workbook::Outcome::Cancelled ? S_FALSE : S_OK;
    });
  }

  HRESULT CloseAll() override {
    return AsUser(kind_, "close all", [&] {
      while (!host_->books.empty()) {
        // Works from the newest workbook back and stops at the first that stays open. With A, B
        // and C open and B cancelled, C is gone, A and B remain, and the answer is S_FALSE. Done
        // means the workbook has left the list, so the loop ends.
        Ptr<Workbook> book = host_->books.back();
        if (book->CloseBook(std::nullopt, {}) != Workbook::Outcome::Done) return S_FALSE;
      }
      return S_OK;
    });
  }

  std::size_t DocumentCount() const override { return host_->books.size(); }

  HWND DocumentWindow() const override { return host_->active == nullptr ? nullptr : host_->active->window; }

  std::optional<POINT> PagePoint(int, double, double) override {
    Log().warn("a spreadsheet host has no pages");
    return std::nullopt;
  }

  std::optional<POINT> CellPoint(std::u16string_view cell, double dx, double dy) override {
    if (host_->active == nullptr || host_->active->ActiveSheet().chart) return std::nullopt;
    const auto ref = model::ParseCellRef(Utf8(cell));
    if (!ref) return std::nullopt;
    Workbook& book = *host_->active;
    // Scrolling comes before the geometry is read, because it changes which cells have a place in
    // the window.
    ScrollIntoView(book, *ref);
    const SheetGeometry geometry = GeometryOf(book);
    const model::Sheet& sheet = book.ActiveSheet();
    const auto x = geometry.ViewX(ref->column);
    const auto y = geometry.ViewY(ref->row);
    if (!x || !y) return std::nullopt;
    // Rounding up keeps a point on a cell's corner inside that cell.
    POINT point{static_cast<LONG>(std::ceil(geometry.ClientX(*x + dx) - 1e-9)),
                static_cast<LONG>(std::ceil(geometry.ClientY(*y + dy) - 1e-9))};
    (void)sheet;
    // The 1e-9 taken off before rounding up absorbs floating-point noise: 120.0000000001 stays
    // 120, while 120.3 becomes 121.
    ClientToScreen(book.window, &point);
    return point;
  }

  HRESULT View(std::string_view command, std::string_view argument) override {
    return AsUser(kind_, "view " + std::string(command), [&]() -> HRESULT {
      if (command == "edit") {
        if (argument == "on") {
          // Called for its check alone: it raises when no workbook is open, so edit mode is not
          // switched on without one.
          host_->Active();
          host_->editMode = true;
        } else {
          EndCellEdit(*host_, false);  // the control leaves the cell as it was
        }
        return S_OK;
      }
      Workbook& book = host_->Active();
      model::Sheet& sheet = book.ActiveSheet();
      // A chart sheet has no cells to scroll, freeze or zoom. The edit command was handled above
      // and is not subject to this.
      if (sheet.chart) return E_INVALIDARG;
      if (command == "scroll-cell") {
        const auto ref = model::ParseCellRef(argument);
        if (!ref) return E_INVALIDARG;
        book.ViewOf(sheet) = GeometryOf(book).ScrolledTo(*ref);
      } else if (command == "freeze") {
        SheetView& view = book.ViewOf(sheet);
        if (argument == "on") {
          if (sheet.activeCell == model::CellRef{1, 1}) return E_INVALIDARG;  // nothing above or left of it
          // What was visible becomes the frozen corner, and the active cell starts the scrolling
          // part. Scrolled to A1 with C3 active, rows 1 and 2 and columns A and B stay fixed. The
          // corner must be taken before scroll is overwritten.
          view.corner = view.scroll;
          sheet.frozenAt = sheet.activeCell;
          view.scroll = sheet.activeCell;
        } else {
          sheet.frozenAt.reset();
          // Corner and scroll become the same cell again, the state SheetView uses for an unfrozen
          // sheet.
          view.scroll = view.corner;
        }
      } else if (command == "zoom") {
        // Text that is not a number, or one too large for an int, leaves the 0 in place, and the
        // range check then refuses it. Reading stops at the first non-digit, so "150%" gives 150.
        int zoom = 0;
        std::from_chars(argument.data(), argument.data() + argument.size(), zoom);
        if (zoom < 10 || zoom > 400) return E_INVALIDARG;
        sheet.zoom = zoom;
      } else {
        return E_INVALIDARG;
      }
      // With screen updating off the new view is stored but not painted yet.
      host_->Repaint();
      return S_OK;
    });
  }

  HRESULT RenderPage(int, const std::filesystem::path&) override {
    Log().warn("a spreadsheet host has no pages to render");
    return E_NOTIMPL;
  }

  HRESULT RenderSheet(std::u16string_view sheetName, std::u16string_view area, const std::filesystem::path& png) override {
    return AsUser(kind_, "render sheet " + Utf8(sheetName), [&] {
      Workbook& book = host_->Active();
      const std::string wanted = Utf8(sheetName);
      for (std::size_t i = 0; i < book.book.sheets.size(); ++i) {
        // The sheet is looked up by name in the active workbook and drawn from the model, so it
        // need not be the active sheet. The area is parsed once a sheet matches, and an unknown
        // sheet and a bad area give the same code.
        if (book.book.sheets[i].name != wanted) continue;
        const auto cells = model::ParseArea(Utf8(area));
        if (!cells) return E_INVALIDARG;
        render::RenderSheetArea(book.book, i, *cells, BytesOf(book.book), 96.0 / 72.0, png);
        return S_OK;
      }
      return E_INVALIDARG;
    });
  }

  Host& State() { return *host_; }

  std::string Dump() const override {
    Json::Value root(Json::objectValue);
    root["host"] = Utf8(HostName(host_->shell.Kind()));
    root["screenUpdating"] = host_->screenUpdating;
    root["editMode"] = host_->editMode;
    root["activeWorkbook"] = host_->active == nullptr ? Json::Value() : Json::Value(Utf8(host_->active->name));
    Json::Value books(Json::arrayValue);
    for (const Ptr<Workbook>& entry : host_->books) {
      Workbook& book = *entry.Get();
      Json::Value one;
      // The model's own dump is parsed back into a value so that the host's state can be added
      // beside it. Names set below replace any equal ones from that dump.
      Json::Reader().parse(testing::DumpWorkbook(book.book, BytesOf(book.book)), one);
      one["name"] = Utf8(book.name);
      one["path"] = book.file.string();
      one["saved"] = book.book.saved;
      const model::Sheet& sheet = book.ActiveSheet();
      one["activeSheetName"] = sheet.name;
      if (!sheet.chart) {
        one["activeCellRef"] = model::FormatCellRef(sheet.activeCell);
        one["visibleRange"] = AreaText(GeometryOf(book).VisibleRange());
      }
      // The selection is stored as an id and may outlast its shape or belong to another sheet. The
      // entry is then left out.
      if (book.selectedShape)
        if (const model::SheetShape* s = book.ActiveSheet().FindShape(*book.selectedShape)) one["selectedShape"] = s->name;
      books.append(one);
    }
    root["workbooks"] = books;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    // Fifteen significant digits print 0.1 as 0.1 rather than 0.10000000000000001, so dumps stay
    // readable and comparable.
    writer["precision"] = 15;
    return Json::writeString(writer, root);
  }

 private:
  // The pointer is borrowed from the list. CloseBook takes its own reference before it can remove
  // the workbook.
  Workbook* Find(std::u16string_view name) const {
    for (const Ptr<Workbook>& book : host_->books)
      if (book->name == name) return book.Get();
    return nullptr;
  }

  std::shared_ptr<Host> host_;
  HostKind kind_;
  Ptr<excel::Application> application_;
};

}  // namespace

std::unique_ptr<ObjectModel> CreateObjectModel(ShellServices& shell) { return std::make_unique<ExcelModel>(shell); }

}  // namespace winsim::office::excel

namespace winsim::office::testing {

bool SetSheetSwitches(ObjectModel& objects, std::u16string_view sheet, bool enableCalculation, bool enablePivotTable) {
  // Other hosts implement ObjectModel too. For those the cast gives null and the answer is false,
  // as it is without an active workbook or a matching sheet.
  auto* excel = dynamic_cast<excel::ExcelModel*>(&objects);
  if (excel == nullptr || excel->State().active == nullptr) return false;
  excel::Workbook& book = *excel->State().active;
  model::Sheet* found = book.book.FindSheet(excel::Utf8(sheet));
  if (found == nullptr) return false;
  // Both switches are replaced together. They are stored by sheet id, so renaming the sheet does
  // not lose them.
  book.switches[found->id] = {enableCalculation, enablePivotTable};
  return true;
}

}  // namespace winsim::office::testing
