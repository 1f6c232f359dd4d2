// _Workbook, the Worksheets / Sheets collections and chart sheets.
#include <algorithm>

#include "dispatch_glue.h"
#include "package/office_log.h"

namespace winsim::office::excel {

Workbook::Workbook(std::shared_ptr<Host> host, model::Workbook book, std::filesystem::path file, std::u16string name)
    : HostObject(u"Excel.Workbook", Excel::IID__Workbook),
      host(std::move(host)),
      book(std::move(book)),
      file(std::move(file)),
      name(std::move(name)) {
  using I = Excel::_Workbook;
  auto& t = Table();
  glue::GetText<I>(t, u"Name", 1, this, &I::get_Name);
  glue::GetText<I>(t, u"Path", 2, this, &I::get_Path);
  glue::GetBool<I>(t, u"Saved", 3, this, &I::get_Saved);
  glue::PutBool<I>(t, u"Saved", 3, this, &I::put_Saved);
  t.Method(u"Save", 4, {}, [this](com::Arguments&, VARIANT&) { return Save(); });
  t.Method(u"Close", 5, {com::Optional(u"SaveChanges"), com::Optional(u"Filename"), com::Optional(u"RouteWorkbook")},
           [this](com::Arguments& a, VARIANT&) { return Close(a[0], a[1], a[2]); });
  glue::GetObject<I>(t, u"ActiveSheet", 6, this, &I::get_ActiveSheet);
  glue::GetObject<I>(t, u"Worksheets", 7, this, &I::get_Worksheets);
  glue::GetObject<I>(t, u"Sheets", 8, this, &I::get_Sheets);
}

HRESULT Workbook::get_Name(BSTR* out) {
  return Member("Excel.Workbook.Name", {}, [&] {
    *out = MakeBstr(name);
    return S_OK;
  });
}

HRESULT Workbook::get_Path(BSTR* out) {
  return Member("Excel.Workbook.Path", {}, [&] {
    *out = MakeBstr(file.empty() ? std::u16string() : file.parent_path().u16string());
    return S_OK;
  });
}

HRESULT Workbook::get_Saved(VARIANT_BOOL* out) {
  return Member("Excel.Workbook.Saved", {}, [&] {
    EnsureOpen();
    *out = book.saved ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT Workbook::put_Saved(VARIANT_BOOL saved) {
  return Member("Excel.Workbook.Saved=", {saved != VARIANT_FALSE ? "true" : "false"}, [&] {
    EnsureOpen();
    host->RefuseInEditMode();
    book.saved = saved != VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT Workbook::Save() {
  return Member("Excel.Workbook.Save", {}, [&] {
    EnsureOpen();
    host->RefuseInEditMode();
    if (SaveBook() == Outcome::SaveCancelled) Raise(kExcelError, u"The save was cancelled.");
    return S_OK;
  });
}

HRESULT Workbook::Close(VARIANT SaveChanges, VARIANT Filename, VARIANT RouteWorkbook) {
  return Member("Excel.Workbook.Close", {ArgumentText(SaveChanges), ArgumentText(Filename), ArgumentText(RouteWorkbook)},
                [&] {
                  if (!open) return S_OK;  // closed meanwhile, as by a handler inside this very close
                  host->RefuseInEditMode();
                  std::optional<bool> save;
                  if (const auto n = NumberOf(SaveChanges)) save = *n != 0;
                  const std::u16string target = TextOf(Filename);
                  if (CloseBook(save, target) == Outcome::SaveCancelled)
                    Raise(kExcelError, u"The workbook was not closed: the save was cancelled.");
                  return S_OK;
                });
}

HRESULT Workbook::get_ActiveSheet(IDispatch** out) {
  return Member("Excel.Workbook.ActiveSheet", {}, [&] {
    EnsureOpen();
    return HandOut(SheetObject(book.activeSheet), out);
  });
}

HRESULT Workbook::get_Worksheets(Excel::Sheets** out) {
  return Member("Excel.Workbook.Worksheets", {}, [&] {
    EnsureOpen();
    return HandOut(Ptr<Excel::Sheets>::Adopt(new SheetCollection(this, true)), out);
  });
}

HRESULT Workbook::get_Sheets(Excel::Sheets** out) {
  return Member("Excel.Workbook.Sheets", {}, [&] {
    EnsureOpen();
    return HandOut(Ptr<Excel::Sheets>::Adopt(new SheetCollection(this, false)), out);
  });
}

// ---------------------------------------------------------------- Sheets

SheetCollection::SheetCollection(Ptr<Workbook> book, bool worksheetsOnly)
    : HostObject(worksheetsOnly ? u"Excel.Worksheets" : u"Excel.Sheets", Excel::IID_Sheets),
      book_(std::move(book)),
      worksheetsOnly_(worksheetsOnly) {
  using I = Excel::Sheets;
  auto& t = Table();
  glue::GetLong<I>(t, u"Count", 1, this, &I::get_Count);
  t.Get(u"Item", DISPID_VALUE, [this](com::Arguments& a, VARIANT& result) {
    IDispatch* sheet = nullptr;
    const HRESULT hr = get_Item(a[0], &sheet);
    if (SUCCEEDED(hr)) {
      result.vt = VT_DISPATCH;
      result.pdispVal = sheet;
    }
    return hr;
  }, {com::In(u"Index", VT_VARIANT)});
}

std::vector<std::size_t> SheetCollection::Members() const {
  book_->EnsureOpen();
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < book_->book.sheets.size(); ++i)
    if (!worksheetsOnly_ || !book_->book.sheets[i].chart) out.push_back(i);
  return out;
}

HRESULT SheetCollection::get_Count(LONG* out) {
  return Member(worksheetsOnly_ ? "Excel.Worksheets.Count" : "Excel.Sheets.Count", {}, [&] {
    *out = static_cast<LONG>(Members().size());
    return S_OK;
  });
}

HRESULT SheetCollection::get_Item(VARIANT Index, IDispatch** out) {
  return Member(worksheetsOnly_ ? "Excel.Worksheets.Item" : "Excel.Sheets.Item", {ArgumentText(Index)}, [&] {
    const auto members = Members();
    const VARIANT& index = Deref(Index);
    if (index.vt == VT_BSTR) {
      const std::string wanted = Utf8(TextOf(index));
      for (std::size_t i : members) {
        const std::string& sheetName = book_->book.sheets[i].name;
        if (std::equal(sheetName.begin(), sheetName.end(), wanted.begin(), wanted.end(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
          return HandOut(book_->SheetObject(i), out);
      }
      Raise(DISP_E_BADINDEX, u"Subscript out of range.");
    }
    const auto n = NumberOf(index);
    if (!n || *n < 1 || *n > static_cast<double>(members.size())) Raise(DISP_E_BADINDEX, u"Subscript out of range.");
    return HandOut(book_->SheetObject(members[static_cast<std::size_t>(*n) - 1]), out);
  });
}

// ---------------------------------------------------------------- chart sheets

namespace {

class ChartSheet final : public HostObject<Excel::_Chart> {
 public:
  ChartSheet(Ptr<Workbook> book, model::ElementId sheet)
      : HostObject(u"Excel.Chart", Excel::IID__Chart), book_(std::move(book)), sheet_(sheet) {
    using I = Excel::_Chart;
    glue::GetText<I>(Table(), u"Name", 1, this, &I::get_Name);
    glue::GetLong<I>(Table(), u"Index", 2, this, &I::get_Index);
    Table().Get(u"Type", 3, [](com::Arguments&, VARIANT& result) {
      com::SetResult(result, static_cast<LONG>(Excel::xlChart));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return Member("Excel.Chart.Name", {}, [&] {
      *out = MakeBstr(Utf16(book_->SheetOf(sheet_).name));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Index(LONG* out) override {
    return Member("Excel.Chart.Index", {}, [&] {
      *out = static_cast<LONG>(book_->SheetIndex(sheet_) + 1);
      return S_OK;
    });
  }

 private:
  Ptr<Workbook> book_;
  model::ElementId sheet_;
};

}  // namespace

Ptr<IDispatch> MakeChartSheet(Workbook& book, model::ElementId sheet) {
  return Ptr<IDispatch>::Adopt(static_cast<Excel::_Chart*>(new ChartSheet(&book, sheet)));
}

}  // namespace winsim::office::excel
