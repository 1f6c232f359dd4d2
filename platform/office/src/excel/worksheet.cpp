// _Worksheet and its Hyperlinks.
#include <algorithm>

#include "dispatch_glue.h"
#include "package/office_log.h"

namespace winsim::office::excel {

namespace {

inline constexpr model::CellArea kWholeSheet{{1, 1}, {1048576, 16384}};

class HyperlinkCount final : public HostObject<Excel::Hyperlinks> {
 public:
  explicit HyperlinkCount(int count) : HostObject(u"Excel.Hyperlinks", Excel::IID_Hyperlinks), count_(count) {
    using I = Excel::Hyperlinks;
    glue::GetLong<I>(Table(), u"Count", 1, this, &I::get_Count);
  }
  HRESULT STDMETHODCALLTYPE get_Count(LONG* out) override {
    return Member("Excel.Hyperlinks.Count", {}, [&] {
      *out = count_;
      return S_OK;
    });
  }

 private:
  LONG count_;
};

// Excel's rules for a sheet's name.
bool ValidSheetName(const std::u16string& name) {
  if (name.empty() || name.size() > 31 || name.front() == u'\'' || name.back() == u'\'') return false;
  return name.find_first_of(u"[]:*?/\\") == std::u16string::npos;
}

class Worksheet final : public HostObject<Excel::_Worksheet> {
 public:
  Worksheet(Ptr<Workbook> book, model::ElementId sheet)
      : HostObject(u"Excel.Worksheet", Excel::IID__Worksheet), book_(std::move(book)), sheet_(sheet) {
    using I = Excel::_Worksheet;
    auto& t = Table();
    glue::GetText<I>(t, u"Name", 1, this, &I::get_Name);
    glue::PutText<I>(t, u"Name", 1, this, &I::put_Name);
    glue::GetLong<I>(t, u"Index", 2, this, &I::get_Index);
    glue::GetBool<I>(t, u"EnableCalculation", 3, this, &I::get_EnableCalculation);
    glue::GetBool<I>(t, u"EnablePivotTable", 4, this, &I::get_EnablePivotTable);
    glue::GetObject<I>(t, u"Hyperlinks", 5, this, &I::get_Hyperlinks);
    glue::GetLong<I>(t, u"Type", 6, this, &I::get_Type);
    glue::GetObject<I>(t, u"Shapes", 7, this, &I::get_Shapes);
    glue::GetObject<I>(t, u"UsedRange", 8, this, &I::get_UsedRange);
    t.Get(u"Range", 9, glue::ObjectResult<Excel::Range>([this](com::Arguments& a, Excel::Range** out) {
            return get_Range(a[0], a[1], out);
          }),
          {com::In(u"Cell1", VT_VARIANT), com::Optional(u"Cell2")});
    glue::GetObject<I>(t, u"Cells", 10, this, &I::get_Cells);
    glue::GetBool<I>(t, u"ProtectContents", 11, this, &I::get_ProtectContents);
    glue::GetBool<I>(t, u"ProtectDrawingObjects", 12, this, &I::get_ProtectDrawingObjects);
    glue::GetBool<I>(t, u"ProtectScenarios", 13, this, &I::get_ProtectScenarios);
    std::vector<com::Param> protect;
    for (const char16_t* name : {u"Password", u"DrawingObjects", u"Contents", u"Scenarios", u"UserInterfaceOnly",
                                 u"AllowFormattingCells", u"AllowFormattingColumns", u"AllowFormattingRows",
                                 u"AllowInsertingColumns", u"AllowInsertingRows", u"AllowInsertingHyperlinks",
                                 u"AllowDeletingColumns", u"AllowDeletingRows", u"AllowSorting", u"AllowFiltering",
                                 u"AllowUsingPivotTables"})
      protect.push_back(com::Optional(name));
    t.Method(u"Protect", 14, protect, [this](com::Arguments& a, VARIANT&) {
      return Protect(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
                     a[15]);
    });
    t.Method(u"Unprotect", 15, {com::Optional(u"Password")},
             [this](com::Arguments& a, VARIANT&) { return Unprotect(a[0]); });
    glue::GetLong<I>(t, u"EnableSelection", 16, this, &I::get_EnableSelection);
    glue::PutLong<I>(t, u"EnableSelection", 16, this, &I::put_EnableSelection);
  }

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return Member("Excel.Worksheet.Name", {}, [&] {
      *out = MakeBstr(Utf16(Sheet().name));
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override {
    const std::u16string name(value == nullptr ? u"" : value, SysStringLen(value));
    return Member("Excel.Worksheet.Name=", {ArgumentText(name)}, [&] {
      model::Sheet& sheet = Sheet();
      book_->host->RefuseInEditMode();
      const std::string wanted = Utf8(name);
      if (wanted == sheet.name) return S_OK;
      if (!ValidSheetName(name)) Raise(kExcelError, u"That sheet name is not allowed.");
      for (const model::Sheet& other : book_->book.sheets)
        if (other.id != sheet_ && std::equal(other.name.begin(), other.name.end(), wanted.begin(), wanted.end(),
                                             [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
          Raise(kExcelError, u"That sheet name is already taken.");
      RenameInDefinedNames(sheet.name, wanted);
      sheet.name = wanted;
      book_->book.Changed();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_Index(LONG* out) override {
    return Member("Excel.Worksheet.Index", {}, [&] {
      *out = static_cast<LONG>(book_->SheetIndex(sheet_) + 1);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_EnableCalculation(VARIANT_BOOL* out) override {
    return Member("Excel.Worksheet.EnableCalculation", {}, [&] {
      Sheet();
      *out = book_->switches[sheet_].enableCalculation ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_EnablePivotTable(VARIANT_BOOL* out) override {
    return Member("Excel.Worksheet.EnablePivotTable", {}, [&] {
      Sheet();
      *out = book_->switches[sheet_].enablePivotTable ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_Hyperlinks(Excel::Hyperlinks** out) override {
    return Member("Excel.Worksheet.Hyperlinks", {}, [&] {
      return HandOut(Ptr<Excel::Hyperlinks>::Adopt(new HyperlinkCount(Sheet().hyperlinks)), out);
    });
  }

  HRESULT STDMETHODCALLTYPE get_Type(LONG* out) override {
    return Member("Excel.Worksheet.Type", {}, [&] {
      Sheet();
      *out = Excel::xlWorksheet;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_Shapes(Excel::Shapes** out) override {
    return Member("Excel.Worksheet.Shapes", {}, [&] {
      Sheet();
      return HandOut(MakeShapes(*book_.Get(), sheet_), out);
    });
  }

  HRESULT STDMETHODCALLTYPE get_UsedRange(Excel::Range** out) override {
    return Member("Excel.Worksheet.UsedRange", {}, [&] {
      return HandOut(MakeRange(*book_.Get(), sheet_, Sheet().UsedRange()), out);
    });
  }

  HRESULT STDMETHODCALLTYPE get_Range(VARIANT Cell1, VARIANT Cell2, Excel::Range** out) override {
    return Member("Excel.Worksheet.Range", {ArgumentText(Cell1), ArgumentText(Cell2)}, [&] {
      const model::CellArea first = AreaOf(Cell1);
      model::CellArea area = first;
      if (!IsMissing(Cell2)) {
        const model::CellArea second = AreaOf(Cell2);
        area.first = {std::min(first.first.row, second.first.row), std::min(first.first.column, second.first.column)};
        area.last = {std::max(first.last.row, second.last.row), std::max(first.last.column, second.last.column)};
      }
      return HandOut(MakeRange(*book_.Get(), sheet_, area), out);
    });
  }

  HRESULT STDMETHODCALLTYPE get_Cells(Excel::Range** out) override {
    return Member("Excel.Worksheet.Cells", {}, [&] {
      Sheet();
      return HandOut(MakeRange(*book_.Get(), sheet_, kWholeSheet), out);
    });
  }

  HRESULT STDMETHODCALLTYPE get_ProtectContents(VARIANT_BOOL* out) override {
    return Flag("Excel.Worksheet.ProtectContents", out, &model::SheetProtection::contents);
  }
  HRESULT STDMETHODCALLTYPE get_ProtectDrawingObjects(VARIANT_BOOL* out) override {
    return Flag("Excel.Worksheet.ProtectDrawingObjects", out, &model::SheetProtection::drawingObjects);
  }
  HRESULT STDMETHODCALLTYPE get_ProtectScenarios(VARIANT_BOOL* out) override {
    return Flag("Excel.Worksheet.ProtectScenarios", out, &model::SheetProtection::scenarios);
  }

  HRESULT STDMETHODCALLTYPE Protect(VARIANT Password, VARIANT DrawingObjects, VARIANT Contents, VARIANT Scenarios,
                                    VARIANT UserInterfaceOnly, VARIANT AllowFormattingCells,
                                    VARIANT AllowFormattingColumns, VARIANT AllowFormattingRows,
                                    VARIANT AllowInsertingColumns, VARIANT AllowInsertingRows,
                                    VARIANT AllowInsertingHyperlinks, VARIANT AllowDeletingColumns,
                                    VARIANT AllowDeletingRows, VARIANT AllowSorting, VARIANT AllowFiltering,
                                    VARIANT AllowUsingPivotTables) override {
    return Member("Excel.Worksheet.Protect",
                  {IsMissing(Password) ? "missing" : "password", ArgumentText(DrawingObjects), ArgumentText(Contents),
                   ArgumentText(Scenarios)},
                  [&] {
                    model::Sheet& sheet = Sheet();
                    book_->host->RefuseInEditMode();
                    for (const VARIANT* unmodelled :
                         {&UserInterfaceOnly, &AllowFormattingCells, &AllowFormattingColumns, &AllowFormattingRows,
                          &AllowInsertingColumns, &AllowInsertingRows, &AllowInsertingHyperlinks,
                          &AllowDeletingColumns, &AllowDeletingRows, &AllowSorting, &AllowFiltering,
                          &AllowUsingPivotTables})
                      if (!IsMissing(*unmodelled)) Log().info("Worksheet.Protect: an Allow/UserInterfaceOnly flag is taken and not modelled");
                    const auto& p = sheet.protection;
                    if (p.contents || p.drawingObjects || p.scenarios)
                      Raise(kExcelError, u"The sheet is protected already.");
                    auto flag = [](const VARIANT& v) { return IsMissing(v) || NumberOf(v).value_or(1) != 0; };
                    book_->book.Protect(book_->SheetIndex(sheet_), TextOf(Password), flag(Contents),
                                        flag(DrawingObjects), flag(Scenarios));
                    return S_OK;
                  });
  }

  HRESULT STDMETHODCALLTYPE Unprotect(VARIANT Password) override {
    return Member("Excel.Worksheet.Unprotect", {IsMissing(Password) ? "missing" : "password"}, [&] {
      Sheet();
      book_->host->RefuseInEditMode();
      if (!book_->book.Unprotect(book_->SheetIndex(sheet_), TextOf(Password))) {
        const model::PasswordHash& stored = Sheet().protection.password;
        if (!stored.Checkable())
          Raise(kExcelError, u"The sheet's password cannot be checked: " + Utf16(stored.UncheckableReason()) + u".");
        Raise(kExcelError, u"The password you supplied is not correct.");
      }
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_EnableSelection(LONG* out) override {
    return Member("Excel.Worksheet.EnableSelection", {}, [&] {
      *out = static_cast<LONG>(Sheet().protection.selection);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE put_EnableSelection(LONG mode) override {
    return Member("Excel.Worksheet.EnableSelection=", {ArgumentText(static_cast<long>(mode))}, [&] {
      model::Sheet& sheet = Sheet();
      book_->host->RefuseInEditMode();
      if (mode != Excel::xlNoSelection && mode != Excel::xlUnlockedCells && mode != Excel::xlNoRestrictions)
        Raise(kExcelError, u"Unable to set the EnableSelection property.");
      const auto wanted = static_cast<model::EnableSelection>(mode);
      if (sheet.protection.selection != wanted) {
        sheet.protection.selection = wanted;
        book_->book.Changed();
      }
      return S_OK;
    });
  }

 private:
  model::Sheet& Sheet() { return book_->SheetOf(sheet_); }

  // Defined names follow a renamed sheet, as in the hosts.
  void RenameInDefinedNames(const std::string& was, const std::string& now) {
    auto quoted = [](const std::string& name) {
      const bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
      return plain ? name : "'" + name + "'";
    };
    for (model::DefinedName& n : book_->book.names) {
      for (const std::string& old : {"'" + was + "'!", was + "!"}) {
        for (std::size_t at = n.refersTo.find(old); at != std::string::npos; at = n.refersTo.find(old, at)) {
          const bool startsReference = at == 0 || std::string_view("=,:( ").find(n.refersTo[at - 1]) != std::string_view::npos;
          if (!startsReference) {
            at += old.size();
            continue;
          }
          n.refersTo.replace(at, old.size(), quoted(now) + "!");
          at += quoted(now).size() + 1;
        }
      }
    }
  }

  HRESULT Flag(const char* member, VARIANT_BOOL* out, bool model::SheetProtection::*flag) {
    return Member(member, {}, [&] {
      *out = Sheet().protection.*flag ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }

  // An A1 reference, a defined name or one of our ranges on this sheet.
  model::CellArea AreaOf(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    Sheet();
    if (v.vt == VT_DISPATCH) {
      Range* range = Range::From(v.pdispVal);
      if (range == nullptr || &range->Book() != book_.Get() || range->Sheet() != sheet_)
        Raise(kExcelError, u"The range is not on this sheet.");
      return range->Area();
    }
    const std::string reference = Utf8(TextOf(v));
    const auto resolved = ResolveReference(book_->book, book_->SheetIndex(sheet_), reference);
    if (!resolved || resolved->first != book_->SheetIndex(sheet_))
      Raise(kExcelError, u"Method 'Range' of object '_Worksheet' failed.");
    return resolved->second;
  }

  Ptr<Workbook> book_;
  model::ElementId sheet_;
};

}  // namespace

Ptr<IDispatch> MakeWorksheet(Workbook& book, model::ElementId sheet) {
  return Ptr<IDispatch>::Adopt(static_cast<Excel::_Worksheet*>(new Worksheet(&book, sheet)));
}

}  // namespace winsim::office::excel
