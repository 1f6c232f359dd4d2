// Range: an area of one sheet.
#include <variant>

#include "dispatch_glue.h"
#include "document_window.h"
#include "office/package/read_budget.h"
#include "package/office_log.h"

namespace winsim::office::excel {

namespace {

// Values as Excel hands them over: an array of VARIANTs, refused (out of
// memory) only past what the reading of a whole document may cost, so a
// common export of a million cells reads while a whole sheet does not.
constexpr long long kMostValues =
    static_cast<long long>(package::ReadBudget::kLimit / sizeof(VARIANT));
// ValueOf ORs this over the cell's error code: 2007 is 0x7D7, so the caller gets 0x800A07D7.
constexpr unsigned kErrorFacility = 0x800A0000;
// An interface id of this program's own. FindInterface answers it, and From asks for it to tell a
// Range made here from any other IDispatch.
constexpr IID kOurRange{0x7c3e51a0, 0x2b9d, 0x4d15, {0x9a, 0x61, 0x52, 0x0e, 0x8f, 0x3d, 0x11, 0x47}};

// The VARIANT returned owns its BSTR, so whoever receives it must clear it or pass it on. A value
// that matches none of the branches leaves the zeroed VARIANT, which is VT_EMPTY.
VARIANT ValueOf(const model::CellValue& value) {
  VARIANT v{};
  if (const double* number = std::get_if<double>(&value)) {
    v.vt = VT_R8;
    v.dblVal = *number;
  } else if (const std::u16string* text = std::get_if<std::u16string>(&value)) {
    v.vt = VT_BSTR;
    v.bstrVal = MakeBstr(*text);
  } else if (const bool* flag = std::get_if<bool>(&value)) {
    v.vt = VT_BOOL;
    v.boolVal = *flag ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (const model::CellError* error = std::get_if<model::CellError>(&value)) {
    // CVErr(2007) as it crosses COM: the code in the facility Excel uses.
    v.vt = VT_ERROR;
    v.scode = static_cast<SCODE>(kErrorFacility | static_cast<unsigned>(error->code));
  }
  return v;
}

}  // namespace

// Holds the sheet by id rather than by pointer, and the members look it up in the workbook on each
// call. The area is fixed here: Item and Cells make new ranges instead of changing this one.
Range::Range(Ptr<Workbook> book, model::ElementId sheet, model::CellArea area)
    : HostObject(u"Excel.Range", Excel::IID_Range), book_(std::move(book)), sheet_(sheet), area_(area) {
  using I = Excel::Range;
  auto& t = Table();
  glue::GetLong<I>(t, u"Count", 1, this, &I::get_Count);
  // Written out by hand because the result is a whole VARIANT, not one of the plain types that the
  // glue helpers wrap.
  t.Get(u"CountLarge", 12, [this](com::Arguments&, VARIANT& result) { return get_CountLarge(&result); });
  t.Get(u"Value", 2, [this](com::Arguments& a, VARIANT& result) { return get_Value(a[0], &result); },
        {com::Optional(u"RangeValueDataType")});
  glue::GetNumber<I>(t, u"Left", 3, this, &I::get_Left);
  glue::GetNumber<I>(t, u"Top", 4, this, &I::get_Top);
  glue::GetNumber<I>(t, u"Width", 5, this, &I::get_Width);
  glue::GetNumber<I>(t, u"Height", 6, this, &I::get_Height);
  glue::GetObject<I>(t, u"Cells", 7, this, &I::get_Cells);
  t.Get(u"Item", 8, glue::ObjectResult<Excel::Range>([this](com::Arguments& a, Excel::Range** out) {
          return get_Item(a[0], a[1], out);
        }),
        {com::In(u"RowIndex", VT_VARIANT), com::Optional(u"ColumnIndex")});
  glue::GetLong<I>(t, u"Row", 9, this, &I::get_Row);
  glue::GetLong<I>(t, u"Column", 10, this, &I::get_Column);
  t.Method(u"Select", 11, {}, [this](com::Arguments&, VARIANT& result) { return Select(&result); });
}

void* Range::FindInterface(REFIID riid) {
  // The cast picks the Excel::Range base before the pointer becomes void*. From casts back through
  // that same base, and the two must stay in step.
  if (riid == kOurRange) return static_cast<Excel::Range*>(this);
  return HostObject::FindInterface(riid);
}

// Gives back the C++ object behind a dispatch pointer, or null when it is null or not one of ours.
// The pointer is borrowed: it is good only while the caller keeps its own reference to the object.
Range* Range::From(IDispatch* object) {
  if (object == nullptr) return nullptr;
  void* ours = nullptr;
  if (FAILED(object->QueryInterface(kOurRange, &ours)) || ours == nullptr) return nullptr;
  // A void* may only be cast back to the type it was made from, so this goes to Excel::Range first
  // and then down to Range.
  auto* range = static_cast<Range*>(static_cast<Excel::Range*>(ours));
  range->Release();  // the caller holds the object
  return range;
}

long long Range::CellCount() const {
  // The row count is widened before the multiplication: a whole sheet has 1048576 * 16384 =
  // 17179869184 cells, which does not fit in an int.
  return static_cast<long long>(area_.last.row - area_.first.row + 1) * (area_.last.column - area_.first.column + 1);
}

HRESULT Range::get_Count(LONG* out) {
  return Member("Excel.Range.Count", {}, [&] {
    book_->SheetOf(sheet_);
    const long long count = CellCount();
    // 2047 whole columns hold 2146435072 cells and still fit in a LONG. One more column makes
    // 2147483648 and raises the overflow; CountLarge can report that number.
    if (count > 0x7FFFFFFF) Raise(DISP_E_OVERFLOW, u"Overflow.");
    *out = static_cast<LONG>(count);
    return S_OK;
  });
}

HRESULT Range::get_CountLarge(VARIANT* out) {
  return Member("Excel.Range.CountLarge", {}, [&] {
    if (out == nullptr) return E_POINTER;
    book_->SheetOf(sheet_);
    VariantInit(out);
    out->vt = VT_I8;
    out->llVal = CellCount();
    return S_OK;
  });
}

// One cell comes back as a plain value, a larger area as a two-dimensional array of VARIANTs.
HRESULT Range::get_Value(VARIANT RangeValueDataType, VARIANT* out) {
  return Member("Excel.Range.Value", {ArgumentText(RangeValueDataType)}, [&] {
    const model::Sheet& sheet = book_->SheetOf(sheet_);
    // An argument that is not a number also fails this test, since an empty optional never equals
    // 10.0.
    if (!IsMissing(RangeValueDataType) && NumberOf(RangeValueDataType) != 10.0) {
      Log().warn("Range.Value: only the default data type (10) is offered");
      return E_NOTIMPL;
    }
    const int rows = area_.last.row - area_.first.row + 1;
    const int columns = area_.last.column - area_.first.column + 1;
    if (rows == 1 && columns == 1) {
      *out = ValueOf(sheet.Value(area_.first));
      return S_OK;
    }
    // Checked before the array is made, so a refused area costs no memory.
    if (static_cast<long long>(rows) * columns > kMostValues) {
      Log().error("Range.Value of {} cells refused", static_cast<long long>(rows) * columns);
      Raise(E_OUTOFMEMORY, u"Not enough memory.");
    }
    // Rows are the first dimension and columns the second, both counted from 1 as Excel's callers
    // expect. B2:D5 gives (1 To 4, 1 To 3).
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 1}, {static_cast<ULONG>(columns), 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (array == nullptr) Raise(E_OUTOFMEMORY, u"Not enough memory.");
    // Walks the stored cells, not the area, so the time depends on how much the sheet holds. Slots
    // without a stored cell keep the zeroes of SafeArrayCreate and read as VT_EMPTY.
    for (const auto& [ref, value] : sheet.cells) {
      if (ref.row < area_.first.row || ref.row > area_.last.row || ref.column < area_.first.column ||
          ref.column > area_.last.column)
        continue;
      // Moved into its (empty) slot: putting a copy would make each text
      // twice and free one.
      LONG index[2] = {ref.row - area_.first.row + 1, ref.column - area_.first.column + 1};
      // The index is relative to the area: in B2:D5 the cell C4 goes to (3, 2).
      void* slot = nullptr;
      if (SafeArrayPtrOfIndex(array, index, &slot) == S_OK) *static_cast<VARIANT*>(slot) = ValueOf(value);
    }
    // The array and its texts now belong to the caller, who frees them by clearing the VARIANT.
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = array;
    return S_OK;
  });
}

HRESULT Range::get_Left(double* out) {
  return Member("Excel.Range.Left", {}, [&] {
    *out = book_->SheetOf(sheet_).ColumnLeftPt(area_.first.column);
    return S_OK;
  });
}

HRESULT Range::get_Top(double* out) {
  return Member("Excel.Range.Top", {}, [&] {
    *out = book_->SheetOf(sheet_).RowTopPt(area_.first.row);
    return S_OK;
  });
}

HRESULT Range::get_Width(double* out) {
  return Member("Excel.Range.Width", {}, [&] {
    // The width is the distance between two left edges: for B:D, the left of E less the left of B.
    // The last column of a sheet therefore asks for the edge of column 16385.
    const model::Sheet& sheet = book_->SheetOf(sheet_);
    *out = sheet.ColumnLeftPt(area_.last.column + 1) - sheet.ColumnLeftPt(area_.first.column);
    return S_OK;
  });
}

HRESULT Range::get_Height(double* out) {
  return Member("Excel.Range.Height", {}, [&] {
    const model::Sheet& sheet = book_->SheetOf(sheet_);
    *out = sheet.RowTopPt(area_.last.row + 1) - sheet.RowTopPt(area_.first.row);
    return S_OK;
  });
}

HRESULT Range::get_Cells(Excel::Range** out) {
  return Member("Excel.Range.Cells", {}, [&] {
    book_->SheetOf(sheet_);
    return HandOut(MakeRange(*book_.Get(), sheet_, area_), out);
  });
}

HRESULT Range::get_Item(VARIANT RowIndex, VARIANT ColumnIndex, Excel::Range** out) {
  return Member("Excel.Range.Item", {ArgumentText(RowIndex), ArgumentText(ColumnIndex)}, [&] {
    book_->SheetOf(sheet_);
    const auto row = NumberOf(RowIndex);
    // Without a usable ColumnIndex the area's first column is taken.
    const double column = NumberOf(ColumnIndex).value_or(1);
    if (!row) Raise(kExcelError, u"Unable to get the Item property of the Range class.");
    // Indexes count from 1 at the area's first cell: on B2:D5, Item(3, 2) is row 2 + 3 - 1 and
    // column 2 + 2 - 1, so C4. They may lead outside the area, so Item(0, 1) is B1. Fractions are
    // cut off.
    const model::CellRef cell{area_.first.row + static_cast<int>(*row) - 1, area_.first.column + static_cast<int>(column) - 1};
    // Only the bounds of the sheet limit the result, not those of the area.
    if (cell.row < 1 || cell.row > 1048576 || cell.column < 1 || cell.column > 16384)
      Raise(kExcelError, u"Unable to get the Item property of the Range class.");
    return HandOut(MakeRange(*book_.Get(), sheet_, {cell, cell}), out);
  });
}

HRESULT Range::get_Row(LONG* out) {
  return Member("Excel.Range.Row", {}, [&] {
    book_->SheetOf(sheet_);
    *out = area_.first.row;
    return S_OK;
  });
}

HRESULT Range::get_Column(LONG* out) {
  return Member("Excel.Range.Column", {}, [&] {
    book_->SheetOf(sheet_);
    *out = area_.first.column;
    return S_OK;
  });
}

// Works only on the active sheet of the active workbook. The model records just the first cell of
// the area as the active cell, and a selected shape loses its selection.
HRESULT Range::Select(VARIANT* out) {
  return Member("Excel.Range.Select", {}, [&] {
    Workbook& book = *book_.Get();
    const std::size_t index = book.SheetIndex(sheet_);
    book.host->RefuseInEditMode();
    // Everything that can refuse comes before the first change, so a failed Select leaves the
    // selection as it was.
    if (book.host->active != &book || book.book.activeSheet != index)
      Raise(kExcelError, u"Select method of Range class failed.");
    model::Sheet& sheet = book.book.sheets[index];
    sheet.activeCell = area_.first;
    book.selectedShape.reset();
    ScrollIntoView(book, area_.first);
    // The result is optional here, so a caller that does not want it may pass null.
    if (out != nullptr) {
      out->vt = VT_BOOL;
      out->boolVal = VARIANT_TRUE;
    }
    return S_OK;
  });
}

// The new range keeps its own Ptr to the workbook, so it does not depend on the caller's
// reference.
Ptr<Excel::Range> MakeRange(Workbook& book, model::ElementId sheet, model::CellArea area) {
  return Ptr<Excel::Range>::Adopt(new Range(&book, sheet, area));
}

}  // namespace winsim::office::excel
