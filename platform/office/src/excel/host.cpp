// The host's state: open workbooks, the active one, events, and the
// helpers every object shares.
#include <algorithm>

#include "document_window.h"
#include "office/package/file_error.h"
#include "office/xlsx/xlsx_file.h"
#include "package/office_log.h"
#include "package/utf.h"
#include "win32/user.h"

namespace winsim::office::excel {

// Unwraps one level of by-reference VARIANT, as late-bound callers pass variables. A null inner
// pointer leaves the argument as it is. The result is a reference into the caller's data, so it
// must not outlive the argument.
const VARIANT& Deref(const VARIANT& value) {
  if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr) return *value.pvarVal;
  return value;
}

// An omitted optional argument arrives through IDispatch as VT_ERROR with DISP_E_PARAMNOTFOUND.
// VT_EMPTY counts as omitted too, so an uninitialised script variable behaves like no argument.
bool IsMissing(const VARIANT& value) {
  const VARIANT& v = Deref(value);
  return (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND) || v.vt == VT_EMPTY;
}

// Missing gives nullopt, while a value that cannot be converted raises. The text "3" therefore
// answers 3.0, and "abc" a type mismatch. The converted VT_R8 owns no memory, so it needs no
// VariantClear.
std::optional<double> NumberOf(const VARIANT& value) {
  const VARIANT& v = Deref(value);
  if (IsMissing(v)) return std::nullopt;
  VARIANT out{};
  if (FAILED(VariantChangeType(&out, &v, 0, VT_R8))) Raise(DISP_E_TYPEMISMATCH, u"Type mismatch.");
  return out.dblVal;
}

std::u16string TextOf(const VARIANT& value) {
  const VARIANT& v = Deref(value);
  if (IsMissing(v)) return {};
  VARIANT out{};
  if (FAILED(VariantChangeType(&out, &v, 0, VT_BSTR))) Raise(DISP_E_TYPEMISMATCH, u"Type mismatch.");
  // A null BSTR is a valid empty string, and SysStringLen answers 0 for it. Copying by length
  // keeps embedded zero characters, and the copy must be made before VariantClear frees the BSTR.
  std::u16string text(out.bstrVal == nullptr ? u"" : out.bstrVal, SysStringLen(out.bstrVal));
  VariantClear(&out);
  return text;
}

// The caller owns the result and frees it with SysFreeString, or passes that duty on through an
// out parameter.
BSTR MakeBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

std::u16string Utf16(std::string_view text) { return office::detail::Utf16(text); }

std::string Utf8(std::u16string_view text) { return office::detail::Utf8(text); }

std::optional<std::pair<std::size_t, model::CellArea>> ResolveReference(const model::Workbook& book,
                                                                         std::size_t fromSheet,
                                                                         std::string_view reference) {
  if (auto resolved = book.Resolve(fromSheet, reference)) {
    // The last '!' splits sheet from cells, so a '!' inside a quoted sheet name stays part of the
    // name. Without one, the engine's answer is already complete.
    const auto bang = reference.rfind('!');
    if (bang == std::string_view::npos) return resolved;
    // The engine reads only the cells of "Sheet!A1": the sheet is ours to find.
    std::string sheetName(reference.substr(0, bang));
    // Quotes around a sheet name are syntax: 'My Sheet'!B2 must be looked up as My Sheet. The
    // length test keeps a lone quote from counting as both the opening and the closing one.
    if (sheetName.size() >= 2 && sheetName.front() == '\'' && sheetName.back() == '\'')
      sheetName = sheetName.substr(1, sheetName.size() - 2);
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
      if (book.sheets[i].name == sheetName) return std::make_pair(i, resolved->second);
    // The cells were readable but the named sheet is not in this workbook, so the whole reference
    // fails rather than falling back to fromSheet.
    return std::nullopt;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- Host

Host::Host(ShellServices& shell) : shell(shell) {}

Workbook& Host::Active() const {
  if (active == nullptr) Raise(kExcelError, u"No workbook is open.");
  return *active;
}

void Host::RefuseInEditMode() const {
  if (editMode) {
    Log().info("refused: a cell is being edited");
    Raise(kCellEditMode, u"Microsoft Excel cannot do this while a cell is being edited.");
  }
}

Ptr<Workbook> Host::Add(model::Workbook book, std::filesystem::path file, std::u16string name) {
  // Adopt takes over the reference the new object starts with. shared_from_this requires that the
  // Host is already held by a shared_ptr, so Add cannot run from Host's constructor.
  Ptr<Workbook> made = Ptr<Workbook>::Adopt(new Workbook(shared_from_this(), std::move(book), std::move(file),
                                                         std::move(name)));
  books.push_back(made);
  // The window must exist before Activate shows it. No event is fired here: the callers announce
  // an opened or a new workbook themselves.
  CreateBookWindow(*this, *made.Get());
  Activate(*made.Get());
  return made;
}

void Host::Activate(Workbook& book) {
  // The previous window is hidden before the new one is shown, so one workbook is visible at a
  // time. Activating the workbook that is already active just shows it again.
  if (active != nullptr && active != &book) ShowBookWindow(*active, false);
  active = &book;
  ShowBookWindow(book, true);
}

void Host::Remove(Workbook& book) {
  if (!book.open) return;
  // Cleared first, so a nested Remove returns at once and calls through EnsureOpen already fail
  // while the rest is torn down.
  book.open = false;
  book.owner.Release();
  // A pending edit is dropped while the workbook is still active and its window still exists.
  if (editMode && active == &book) EndCellEdit(*this, false);
  DestroyBookWindow(book);
  // Erasing the list entry may release the last other reference, and book is still compared with
  // active below.
  Ptr<Workbook> keep(&book);  // the caller may still be inside it
  std::erase_if(books, [&](const Ptr<Workbook>& b) { return b.Get() == &book; });
  if (active == &book) {
    // Reset before Activate, which would otherwise try to hide the window just destroyed. The most
    // recently opened of the remaining workbooks takes over.
    active = nullptr;
    if (!books.empty()) Activate(*books.back().Get());
  }
}

bool Host::FireBookEvent(DISPID id, Workbook& book, std::optional<bool> saveAsUI, bool cancellable) {
  if (application == nullptr) return false;
  // A sink may close the workbook during the event, so this reference keeps it alive until the
  // call returns.
  Ptr<Workbook> keep(&book);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  std::vector<VARIANT> args;
  VARIANT wb{};
  wb.vt = VT_DISPATCH;
  // The pointer is borrowed: no AddRef is made and the VARIANT is not cleared, as keep covers the
  // whole call.
  wb.pdispVal = static_cast<Excel::_Workbook*>(&book);
  args.push_back(wb);
  if (saveAsUI) {
    VARIANT flag{};
    flag.vt = VT_BOOL;
    flag.boolVal = *saveAsUI ? VARIANT_TRUE : VARIANT_FALSE;
    args.push_back(flag);
  }
  // The arguments stand in declaration order: workbook, then the optional flag, then cancel.
  // Saving a workbook without a file passes the workbook, VARIANT_TRUE and a pointer to cancel.
  // Sinks write through that pointer, so it must refer to this local and not to a copy.
  if (cancellable) {
    VARIANT c{};
    c.vt = VT_BYREF | VT_BOOL;
    c.pboolVal = &cancel;
    args.push_back(c);
  }
  {
    ShellServices::EventScope scope(shell);
    application->Points().Fire(Excel::DIID_AppEvents, id, args);
  }
  return cancel != VARIANT_FALSE;
}

void Host::Shutdown() {
  // Remove takes the entry out of the list, which is what ends this loop. It asks nothing and
  // fires no close event, so unsaved changes are dropped. The frame goes after the windows it
  // holds.
  while (!books.empty()) {
    Workbook& book = *books.back().Get();
    Remove(book);
  }
  DestroyFrame(*this);
  if (application != nullptr) application->Points().UnadviseAll();
}

int Host::Dpi() const {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// ---------------------------------------------------------------- Workbook

void Workbook::EnsureOpen() const {
  if (!open) Raise(kExcelError, u"The workbook was closed.");
}

// Objects keep a sheet's id rather than its index, because an index shifts when sheets are added,
// moved or deleted. The lookup therefore runs on each call.
std::size_t Workbook::SheetIndex(model::ElementId sheet) const {
  EnsureOpen();
  for (std::size_t i = 0; i < book.sheets.size(); ++i)
    if (book.sheets[i].id == sheet) return i;
  Raise(kExcelError, u"The sheet was deleted.");
}

SheetView& Workbook::ViewOf(const model::Sheet& sheet) {
  auto found = views_.find(sheet.id);
  if (found != views_.end()) return found->second;
  // Built on first use from what the file stored and kept by sheet id afterwards. Callers may
  // change the view through the returned reference, which stays valid when other sheets are added
  // to the map.
  SheetView view{sheet.topLeftVisible, sheet.topLeftVisible};
  if (sheet.frozenAt) {
    const model::CellRef scrolled = sheet.paneTopLeft.value_or(*sheet.frozenAt);
    // The scrolling part cannot start inside the frozen one. Frozen at C3 with a stored pane
    // corner of A10, it starts at C10.
    view.scroll.row = std::max(scrolled.row, sheet.frozenAt->row);
    view.scroll.column = std::max(scrolled.column, sheet.frozenAt->column);
  }
  return views_.emplace(sheet.id, view).first->second;
}

Ptr<IDispatch> Workbook::SheetObject(std::size_t index) {
  const model::Sheet& sheet = book.sheets.at(index);
  return sheet.chart ? MakeChartSheet(*this, sheet.id) : MakeWorksheet(*this, sheet.id);
}

void Workbook::WriteTo(const std::filesystem::path& target) {
  // Over its own file a workbook needs its claim to be ours; another file
  // is claimed first, and refused while someone else has it open.
  std::error_code ec;
  const bool sameFile = !file.empty() && std::filesystem::weakly_canonical(file, ec) ==
                                             std::filesystem::weakly_canonical(target, ec);
  package::OwnerFile claim;
  if (!sameFile) claim = package::OwnerFile::Claim(target, package::OwnerNaming::Excel);
  // For its own file the workbook relies on the claim it has held since opening, otherwise on the
  // one just made.
  const package::OwnerFile& holder = sameFile ? owner : claim;
  if (holder.ReadOnly()) {
    Log().error("saving {} failed: {} has it open", Utf8(name), holder.Owner());
    Raise(kExcelError, target.filename().u16string() + u" is locked for editing by " + Utf16(holder.Owner()) +
                           u": it was opened read-only. Save it under another name.");
  }
  try {
    xlsx::Save(book, target);
  } catch (const FileError& error) {
    Log().error("saving {} failed: {}", Utf8(name), error.what());
    Raise(kExcelError, Utf16(error.what()));
  }
  // Claim, path and name change after the save has succeeded. A failed save leaves the workbook
  // tied to its old file.
  if (!sameFile) owner = std::move(claim);
  file = target;
  name = target.filename().u16string();
}

Workbook::Outcome Workbook::SaveBook() {
  Ptr<Workbook> keep(this);
  // A workbook without a file tells the handlers that a Save As dialog will follow.
  const bool cancel = host->FireBookEvent(Excel::DISPID_WorkbookBeforeSave, *this, file.empty());
  if (!open) return Outcome::Cancelled;
  if (cancel) {
    Log().info("saving {} cancelled by an event handler", Utf8(name));
    return Outcome::Cancelled;
  }
  std::filesystem::path target = file;
  if (target.empty()) {
    const auto chosen = host->shell.AskSaveAs(name);
    // Dismissing the dialog is kept apart from a handler's cancel, because callers answer the two
    // with different codes.
    if (!chosen) return Outcome::SaveCancelled;
    target = *chosen;
  }
  WriteTo(target);
  return Outcome::Done;
}

Workbook::Outcome Workbook::CloseBook(std::optional<bool> saveChanges, const std::filesystem::path& target) {
  if (!open) return Outcome::Done;
  Ptr<Workbook> keep(this);
  const bool cancel = host->FireBookEvent(Excel::DISPID_WorkbookBeforeClose, *this);
  // A handler may have closed the workbook itself: nothing is left to do.
  if (!open) return Outcome::Done;
  if (cancel) {
    Log().info("closing {} cancelled by an event handler", Utf8(name));
    return Outcome::Cancelled;
  }
  // An explicit saveChanges decides without a prompt, and false discards the changes. Without it
  // the user is asked, and Cancel leaves the workbook open.
  if (!book.saved) {
    bool save = false;
    if (saveChanges) {
      save = *saveChanges;
    } else {
      switch (host->shell.AskSaveChanges(name)) {
        case SaveAnswer::Yes: save = true; break;
        case SaveAnswer::No: break;
        case SaveAnswer::Cancel: return Outcome::SaveCancelled;
      }
    }
    if (save) {
      if (!target.empty()) {
        // A given target is written directly, so WorkbookBeforeSave is not fired on this path.
        WriteTo(target);
      } else {
        const Outcome saved = SaveBook();
        // SaveBook fires an event of its own, whose handler may also have closed the workbook.
        if (!open) return Outcome::Done;
        if (saved != Outcome::Done) return saved;
      }
    }
  }
  host->Remove(*this);
  return Outcome::Done;
}

}  // namespace winsim::office::excel
