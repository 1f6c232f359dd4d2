// _Application and the small collections it hands out (Workbooks,
// Windows, Dialogs with the Save As dialog).
#include "dispatch_glue.h"
#include "document_window.h"
#include "package/office_log.h"

namespace winsim::office::excel {

namespace {

// Workbooks and Windows: one window per open workbook, so both count the same.
template <class Interface>
class BookCount final : public HostObject<Interface> {
 public:
  // Count is read from host_->books at each call, so a collection kept by a client follows
  // workbooks as they open and close. The member text is passed in because this one template
  // serves two interfaces, and each has to be named correctly when Member reports the call.
  BookCount(std::shared_ptr<Host> host, const char16_t* name, REFIID iid, const char* member)
      : HostObject<Interface>(name, iid), host_(std::move(host)), member_(member) {
    // Table() sits in a base class that depends on the template parameter, so it is found only
    // through this->.
    glue::GetLong<Interface>(this->Table(), u"Count", 1, this, &Interface::get_Count);
  }
  HRESULT STDMETHODCALLTYPE get_Count(LONG* out) override {
    return Member(member_, {}, [&] {
      *out = static_cast<LONG>(host_->books.size());
      return S_OK;
    });
  }

 private:
  std::shared_ptr<Host> host_;
  const char* member_;
};

// One Save As dialog as a client sees it. It holds just the host and picks the workbook when Show
// runs, so a dialog object fetched earlier acts on the workbook that is active at that moment.
class SaveAsDialog final : public HostObject<Excel::Dialog> {
 public:
  explicit SaveAsDialog(std::shared_ptr<Host> host) : HostObject(u"Excel.Dialog", Excel::IID_Dialog), host_(std::move(host)) {
    std::vector<com::Param> params;
    // Thirty optional parameters named Arg1 to Arg30 fill a[0] to a[29]. The count has to match
    // the call below, which indexes every one of them.
    for (int i = 1; i <= 30; ++i) params.push_back(com::Optional(u"Arg" + Utf16(std::to_string(i))));
    Table().Method(u"Show", 1, params, [this](com::Arguments& a, VARIANT& result) {
      VARIANT_BOOL shown = VARIANT_FALSE;
      const HRESULT hr = Show(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                              a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25],
                              a[26], a[27], a[28], a[29], &shown);
      // The raw method reports a VARIANT_BOOL, while SetResult is given a C++ bool. A failed call
      // leaves the result as it was.
      if (SUCCEEDED(hr)) com::SetResult(result, shown != VARIANT_FALSE);
      return hr;
    });
  }

  HRESULT STDMETHODCALLTYPE Show(VARIANT Arg1, VARIANT Arg2, VARIANT Arg3, VARIANT Arg4, VARIANT Arg5, VARIANT Arg6,
                                 VARIANT Arg7, VARIANT Arg8, VARIANT Arg9, VARIANT Arg10, VARIANT Arg11,
                                 VARIANT Arg12, VARIANT Arg13, VARIANT Arg14, VARIANT Arg15, VARIANT Arg16,
                                 VARIANT Arg17, VARIANT Arg18, VARIANT Arg19, VARIANT Arg20, VARIANT Arg21,
                                 VARIANT Arg22, VARIANT Arg23, VARIANT Arg24, VARIANT Arg25, VARIANT Arg26,
                                 VARIANT Arg27, VARIANT Arg28, VARIANT Arg29, VARIANT Arg30,
                                 VARIANT_BOOL* result) override {
    // Arg1 is the suggested name and Arg2 the file format; just these two go into the call record.
    // The result is VARIANT_TRUE only after the file has been written; a dismissed dialog or a
    // cancelled save returns S_OK with VARIANT_FALSE.
    return Member("Excel.Dialog.Show", {ArgumentText(Arg1), ArgumentText(Arg2)}, [&] {
      for (const VARIANT* rest : {&Arg3, &Arg4, &Arg5, &Arg6, &Arg7, &Arg8, &Arg9, &Arg10, &Arg11, &Arg12, &Arg13,
                                  &Arg14, &Arg15, &Arg16, &Arg17, &Arg18, &Arg19, &Arg20, &Arg21, &Arg22, &Arg23,
                                  &Arg24, &Arg25, &Arg26, &Arg27, &Arg28, &Arg29, &Arg30})
        if (!IsMissing(*rest)) Log().info("Dialog(5).Show: arguments past the format are taken and ignored");
      // An Arg2 that yields no number passes this test, so leaving the format out is accepted. A
      // number other than xlOpenXMLWorkbook is refused before any dialog appears.
      if (const auto format = NumberOf(Arg2); format && *format != Excel::xlOpenXMLWorkbook) {
        Log().warn("Dialog(5).Show: file format {} is not offered", *format);
        return E_NOTIMPL;
      }
      Workbook& book = host_->Active();
      host_->RefuseInEditMode();
      // The dialog and the BeforeSave handlers can run other code that closes the workbook. This
      // reference keeps the object valid until the book.open test and the write below are done.
      Ptr<Workbook> keep(&book);
      const std::u16string suggested = IsMissing(Arg1) ? book.name : TextOf(Arg1);
      *result = VARIANT_FALSE;
      const auto chosen = host_->shell.AskSaveAs(suggested);
      if (!chosen) return S_OK;
      // The event fires after the user has chosen a path and before anything is written, so a
      // handler can still stop the save. The workbook may also have been closed by then, which
      // ends the call in the same way as a cancel.
      const bool cancel = host_->FireBookEvent(Excel::DISPID_WorkbookBeforeSave, book, true);
      if (cancel || !book.open) return S_OK;
      book.WriteTo(*chosen);
      *result = VARIANT_TRUE;
      return S_OK;
    });
  }

 private:
  std::shared_ptr<Host> host_;
};

// The Dialogs collection, of which one index works: xlDialogSaveAs. Each successful lookup creates
// a new SaveAsDialog on the same host.
class DialogList final : public HostObject<Excel::Dialogs> {
 public:
  explicit DialogList(std::shared_ptr<Host> host) : HostObject(u"Excel.Dialogs", Excel::IID_Dialogs), host_(std::move(host)) {
    Table().Get(u"Item", DISPID_VALUE, [this](com::Arguments& a, VARIANT& result) {
      Excel::Dialog* dialog = nullptr;
      const HRESULT hr = get_Item(a[0], &dialog);
      if (SUCCEEDED(hr)) {
        // The reference that get_Item handed out moves into the result, so there is no AddRef or
        // Release here; whoever clears the VARIANT releases the dialog.
        result.vt = VT_DISPATCH;
        result.pdispVal = dialog;
      }
      return hr;
    }, {com::In(u"Index", VT_VARIANT)});
  }
  HRESULT STDMETHODCALLTYPE get_Item(VARIANT Index, Excel::Dialog** out) override {
    return Member("Excel.Dialogs.Item", {ArgumentText(Index)}, [&] {
      // NumberOf gives an optional, and an empty one compares unequal to 5. An index that is not a
      // number is therefore refused together with the other dialog numbers.
      if (NumberOf(Index) != static_cast<double>(Excel::xlDialogSaveAs)) {
        Log().warn("Dialogs.Item: only the Save As dialog (5) is offered");
        return E_NOTIMPL;
      }
      return HandOut(Ptr<Excel::Dialog>::Adopt(new SaveAsDialog(host_)), out);
    });
  }

 private:
  std::shared_ptr<Host> host_;
};

}  // namespace

Ptr<Excel::Dialogs> MakeDialogs(std::shared_ptr<Host> host) {
  return Ptr<Excel::Dialogs>::Adopt(new DialogList(std::move(host)));
}

// Builds the name table and the event connection point. Properties go through the glue helpers,
// which call the vtable methods below; Goto and Quit have small lambdas of their own.
// ScreenUpdating has the same id, 8, for reading and writing, since a property is one member with
// two directions.
Application::Application(std::shared_ptr<Host> host)
    : HostObject(u"Excel.Application", Excel::IID__Application),
      host_(std::move(host)),
      points_(static_cast<Excel::_Application*>(this), this, u"Excel.Application") {
  points_.AddPoint(Excel::DIID_AppEvents);
  using I = Excel::_Application;
  auto& t = Table();
  glue::GetText<I>(t, u"Version", 1, this, &I::get_Version);
  glue::GetObject<I>(t, u"Workbooks", 2, this, &I::get_Workbooks);
  glue::GetObject<I>(t, u"ActiveWorkbook", 3, this, &I::get_ActiveWorkbook);
  glue::GetObject<I>(t, u"ActiveWindow", 4, this, &I::get_ActiveWindow);
  glue::GetObject<I>(t, u"ActiveCell", 5, this, &I::get_ActiveCell);
  glue::GetObject<I>(t, u"Windows", 6, this, &I::get_Windows);
  glue::GetObject<I>(t, u"Sheets", 7, this, &I::get_Sheets);
  glue::GetBool<I>(t, u"ScreenUpdating", 8, this, &I::get_ScreenUpdating);
  glue::PutBool<I>(t, u"ScreenUpdating", 8, this, &I::put_ScreenUpdating);
  t.Method(u"Goto", 9, {com::Optional(u"Reference"), com::Optional(u"Scroll")},
           [this](com::Arguments& a, VARIANT&) { return Goto(a[0], a[1]); });
  glue::GetObject<I>(t, u"Dialogs", 10, this, &I::get_Dialogs);
  glue::GetObject<I>(t, u"CommandBars", 11, this, &I::get_CommandBars);
  t.Method(u"Quit", 12, {}, [this](com::Arguments&, VARIANT&) { return Quit(); });
}

// Event sinks still connected are dropped before the members of this object go away.
Application::~Application() { points_.UnadviseAll(); }

void* Application::FindInterface(REFIID riid) {
  // IConnectionPointContainer is a separate base, so the cast may shift the pointer; the caller
  // must receive that base's own address. Other interfaces are left to HostObject.
  if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  return HostObject::FindInterface(riid);
}

HRESULT Application::get_Version(BSTR* out) {
  return Member("Excel.Application.Version", {}, [&] {
    *out = MakeBstr(host_->shell.Version());
    return S_OK;
  });
}

HRESULT Application::get_Workbooks(Excel::Workbooks** out) {
  return Member("Excel.Application.Workbooks", {}, [&] {
    return HandOut(Ptr<Excel::Workbooks>::Adopt(new BookCount<Excel::Workbooks>(
                       host_, u"Excel.Workbooks", Excel::IID_Workbooks, "Excel.Workbooks.Count")),
                   out);
  });
}

HRESULT Application::get_ActiveWorkbook(Excel::_Workbook** out) {
  return Member("Excel.Application.ActiveWorkbook", {}, [&] {
    *out = host_->active;
    // COM rule: a returned interface pointer carries a reference that the caller releases. With no
    // active workbook the result is null and still S_OK.
    if (*out != nullptr) (*out)->AddRef();
    return S_OK;
  });
}

HRESULT Application::get_ActiveWindow(Excel::Window** out) {
  return Member("Excel.Application.ActiveWindow", {}, [&] {
    *out = nullptr;
    // No active workbook is not an error: the caller gets S_OK and a null window. ActiveCell and
    // Sheets answer in the same way.
    if (host_->active == nullptr) return S_OK;
    return HandOut(MakeWindow(*host_->active), out);
  });
}

HRESULT Application::get_ActiveCell(Excel::Range** out) {
  return Member("Excel.Application.ActiveCell", {}, [&] {
    *out = nullptr;
    if (host_->active == nullptr) return S_OK;
    Workbook& book = *host_->active;
    const model::Sheet& sheet = book.ActiveSheet();
    // A chart sheet has no cells, so it gives null just as a missing workbook does. On a worksheet
    // the same cell serves as both corners, which makes a range of one cell.
    if (sheet.chart) return S_OK;
    return HandOut(MakeRange(book, sheet.id, {sheet.activeCell, sheet.activeCell}), out);
  });
}

HRESULT Application::get_Windows(Excel::Windows** out) {
  return Member("Excel.Application.Windows", {}, [&] {
    return HandOut(Ptr<Excel::Windows>::Adopt(new BookCount<Excel::Windows>(host_, u"Excel.Windows", Excel::IID_Windows,
                                                                              "Excel.Windows.Count")),
                   out);
  });
}

HRESULT Application::get_Sheets(Excel::Sheets** out) {
  return Member("Excel.Application.Sheets", {}, [&] {
    *out = nullptr;
    if (host_->active == nullptr) return S_OK;
    return HandOut(Ptr<Excel::Sheets>::Adopt(new SheetCollection(host_->active, false)), out);
  });
}

HRESULT Application::get_ScreenUpdating(VARIANT_BOOL* out) {
  return Member("Excel.Application.ScreenUpdating", {}, [&] {
    *out = host_->screenUpdating ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT Application::put_ScreenUpdating(VARIANT_BOOL updating) {
  return Member("Excel.Application.ScreenUpdating=", {updating != VARIANT_FALSE ? "true" : "false"}, [&] {
    // The flag has to change before Repaint, which tests it. Switching updating on thus redraws
    // what was held back, while switching it off makes the Repaint call do nothing.
    host_->screenUpdating = updating != VARIANT_FALSE;
    host_->Repaint();
    return S_OK;
  });
}

// Accepts a Range object or reference text, then makes its workbook, sheet and first cell the
// active ones. All checks come before the first change, so an invalid reference leaves the
// selection as it was.
HRESULT Application::Goto(VARIANT Reference, VARIANT Scroll) {
  return Member("Excel.Application.Goto", {ArgumentText(Reference), ArgumentText(Scroll)}, [&] {
    Workbook& active = host_->Active();
    host_->RefuseInEditMode();
    const VARIANT& reference = Deref(Reference);
    Workbook* book = &active;
    std::size_t sheet = 0;
    model::CellArea area;
    if (reference.vt == VT_DISPATCH) {
      // A Range may belong to a workbook other than the active one, so book is replaced too. Text
      // is resolved against the active workbook, with its active sheet as the starting point.
      Range* range = Range::From(reference.pdispVal);
      if (range == nullptr) Raise(kExcelError, u"Reference is not valid.");
      book = &range->Book();
      sheet = book->SheetIndex(range->Sheet());
      area = range->Area();
    } else {
      const auto resolved = active.book.Resolve(active.book.activeSheet, Utf8(TextOf(reference)));
      if (!resolved) Raise(kExcelError, u"Reference is not valid.");
      std::tie(sheet, area) = *resolved;
    }
    if (book->book.sheets[sheet].chart) Raise(kExcelError, u"Reference is not valid.");
    host_->Activate(*book);
    // The sheet must be switched before any scrolling, because GeometryOf and ScrollIntoView both
    // measure the workbook's active sheet.
    book->book.activeSheet = sheet;
    model::Sheet& target = book->book.sheets[sheet];
    target.activeCell = area.first;
    book->selectedShape.reset();
    // A missing, zero or non-numeric Scroll moves the view only if the cell is not fully visible.
    // A nonzero one scrolls to the cell even when it is already in sight.
    const bool scroll = !IsMissing(Scroll) && NumberOf(Scroll).value_or(0) != 0;
    if (scroll) book->ViewOf(target) = GeometryOf(*book).ScrolledTo(area.first);
    else ScrollIntoView(*book, area.first);
    host_->Repaint();
    return S_OK;
  });
}

HRESULT Application::get_Dialogs(Excel::Dialogs** out) {
  return Member("Excel.Application.Dialogs", {}, [&] { return HandOut(MakeDialogs(host_), out); });
}

HRESULT Application::get_CommandBars(_CommandBars** out) {
  return Member("Excel.Application.CommandBars", {}, [&] {
    IDispatch* bars = nullptr;
    const HRESULT hr = host_->shell.GetCommandBars(&bars);
    // A shell that reports success without an object is turned into E_FAIL, so the null pointer is
    // never queried.
    if (FAILED(hr) || bars == nullptr) return FAILED(hr) ? hr : E_FAIL;
    const HRESULT query = bars->QueryInterface(IID__CommandBars, reinterpret_cast<void**>(out));
    // QueryInterface gave the caller a reference of its own, so the one from the shell is released
    // whether or not the query succeeded.
    bars->Release();
    return query;
  });
}

HRESULT Application::Quit() {
  return Member("Excel.Application.Quit", {}, [&] {
    host_->shell.Quit();
    return S_OK;
  });
}

}  // namespace winsim::office::excel
