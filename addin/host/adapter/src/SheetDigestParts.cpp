// The five digest parts of a worksheet, read from the sheet the record
// names; their texts are made by DigestPartText.
#include <optional>

#include <foundation/text/StringUtility.h>
#include <seal/names/SealObjectName.h>

#include "host/adapter/DigestPartText.h"
#include "host/adapter/FullDigest.h"
#include "host/adapter/SheetCellEntry.h"
#include "AdapterHelpers.h"
#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;
using host_adapter::detail::Wide;
using host_adapter::detail::IsSealObject;
using host_adapter::detail::Index;

namespace {

// Owns a VARIANT the host gave.
struct HeldVariant {
  VARIANT value;
  ~HeldVariant() { VariantClear(&value); }
};

host_adapter::CellValue CellOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4:
      return std::int32_t{v.lVal};
    case VT_R8:
      return v.dblVal;
    case VT_BSTR:
      return std::u16string_view(v.bstrVal == nullptr ? u"" : v.bstrVal, SysStringLen(v.bstrVal));
    default:
      return std::monostate{};
  }
}

// What the full digest's current form takes of a cell: every kind of value
// the host gives, nothing for an empty cell.
std::optional<host_adapter::SheetCellEntry> EntryOf(const VARIANT& v) {
  using Entry = host_adapter::SheetCellEntry;
  using Kind = Entry::Kind;
  const auto number = [](Kind kind, double value) {
    Entry entry;
    entry.kind = kind;
    entry.number = value;
    return entry;
  };
  const auto integer = [](Kind kind, std::int64_t value) {
    Entry entry;
    entry.kind = kind;
    entry.integer = value;
    return entry;
  };
  switch (v.vt) {
    case VT_EMPTY:
      return std::nullopt;
    case VT_I2:
      return number(Kind::Number, v.iVal);
    case VT_I4:
      return number(Kind::Number, v.lVal);
    case VT_R4:
      return number(Kind::Number, v.fltVal);
    case VT_R8:
      return number(Kind::Number, v.dblVal);
    case VT_DATE:
      return number(Kind::Date, v.date);
    case VT_CY:
      return integer(Kind::Currency, v.cyVal.int64);
    case VT_BOOL:
      return integer(Kind::Boolean, v.boolVal != VARIANT_FALSE ? 1 : 0);
    case VT_ERROR:
      return integer(Kind::Error, v.scode);
    case VT_BSTR: {
      Entry entry;
      entry.kind = Kind::Text;
      entry.text = std::u16string_view(v.bstrVal == nullptr ? u"" : v.bstrVal, SysStringLen(v.bstrVal));
      return entry;
    }
    default:
      return integer(Kind::Other, v.vt);
  }
}

void AppendEntry(std::string& out, LONG row, LONG column, const VARIANT& v) {
  if (const auto entry = EntryOf(v)) host_adapter::AppendSheetCellEntry(out, row, column, *entry);
}

}  // namespace

std::u16string COfficeDocAdapter::DigestSheetProperties(const std::string& sheetName) {
  const auto sheet = FindWorksheetByName(sheetName);
  if (!sheet) return {};
  const auto asShort = [](bool value) { return static_cast<std::int16_t>(value ? -1 : 0); };
  return host_adapter::FormatSheetProperties(asShort(sheet->GetEnableCalculation()),
                                             asShort(sheet->GetEnablePivotTable()), sheet->GetHyperlinks()->GetCount(),
                                             sheet->GetName(), sheet->GetType());
}

std::u16string COfficeDocAdapter::DigestSheetShapes(const std::string& sheetName, const std::string& shapesInfo) {
  const auto sheet = FindWorksheetByName(sheetName);
  if (!sheet) return {};
  std::vector<ShapeInfoEntry> stored;
  host_adapter::ParseShapesInfoText(shapesInfo, stored);
  std::vector<ShapeInfoEntry> current;
  const auto shapes = sheet->GetShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    const auto shape = shapes->GetItem(Index(i));
    ShapeInfoEntry entry;
    entry.name = shape->GetName();
    if (IsSealObject(entry.name)) continue;
    entry.type = shape->GetType();
    entry.left = shape->GetLeft();
    entry.top = shape->GetTop();
    entry.width = shape->GetWidth();
    entry.height = shape->GetHeight();
    entry.alternativeText = shape->GetAlternativeText();
    current.push_back(std::move(entry));
  }
  return host_adapter::CompareSheetShapes(stored, std::move(current));
}

std::u16string COfficeDocAdapter::DigestSheetSealShapes(const std::string& sheetName, const std::string& dataId,
                                                        std::int32_t left, std::int32_t top, std::int32_t width,
                                                        std::int32_t height) {
  const auto sheet = FindWorksheetByName(sheetName);
  if (!sheet) return {};
  const std::u16string id = Wide(dataId);
  const host_adapter::StampRectangle stamp{left, top, width, height};
  std::u16string out;
  const auto shapes = sheet->GetShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    const auto shape = shapes->GetItem(Index(i));
    const std::u16string name = shape->GetName();
    if (!host_adapter::IsPictureOfSeal(name, id)) continue;
    host_adapter::AppendSheetSealPicture(out, name, shape->GetLeft(), shape->GetTop(), shape->GetWidth(),
                                         shape->GetHeight(), stamp);
  }
  return out;
}

std::u16string COfficeDocAdapter::DigestSheetCells(const std::string& sheetName, host_adapter::FullCellTexts* full) {
  if (full != nullptr) *full = {};
  const auto sheet = FindWorksheetByName(sheetName);
  if (!sheet) return {};
  const auto used = sheet->GetUsedRange();
  const long cells = used->GetCount();
  HeldVariant value{used->GetValue()};
  // Where the used range starts: the cells are named by their place in the sheet.
  const LONG firstRow = full != nullptr ? used->GetRow() : 1;
  const LONG firstColumn = full != nullptr ? used->GetColumn() : 1;
  if (cells == 1) {
    // The system's conversion of a variant to text.
    HeldVariant text{};
    Word::detail::Check(VariantChangeType(&text.value, &value.value, 0, VT_BSTR));
    std::u16string converted(text.value.bstrVal == nullptr ? u"" : text.value.bstrVal, SysStringLen(text.value.bstrVal));
    if (full != nullptr) {
      // The locale's text of a number may round it.
      full->earlier = value.value.vt == VT_R8 ? host_adapter::ShortestNumberText(value.value.dblVal) : converted;
      AppendEntry(full->current, firstRow, firstColumn, value.value);
    }
    return converted;
  }
  if (value.value.vt == VT_EMPTY || (value.value.vt & VT_ARRAY) == 0 || value.value.parray == nullptr) return {};
  SAFEARRAY* array = value.value.parray;
  LONG rowLow = 0, rowHigh = -1, columnLow = 0, columnHigh = -1;
  SafeArrayGetLBound(array, 1, &rowLow);
  SafeArrayGetUBound(array, 1, &rowHigh);
  SafeArrayGetLBound(array, 2, &columnLow);
  SafeArrayGetUBound(array, 2, &columnHigh);
  std::u16string out;
  Word::detail::Check(SafeArrayLock(array));  // elements are read in place
  struct Unlock {
    SAFEARRAY* array;
    ~Unlock() { SafeArrayUnlock(array); }
  } unlock{array};
  for (LONG row = rowLow; row <= rowHigh; ++row) {
    for (LONG column = columnLow; column <= columnHigh; ++column) {
      // Read in place: a copy of each element would copy each text again.
      LONG indices[2] = {row, column};
      void* element = nullptr;
      if (SafeArrayPtrOfIndex(array, indices, &element) < 0 || element == nullptr) continue;
      const VARIANT& held = *static_cast<const VARIANT*>(element);
      const host_adapter::CellValue cell = CellOf(held);
      host_adapter::AppendCellValue(out, cell);
      if (full == nullptr) continue;
      host_adapter::AppendExactCellValue(full->earlier, cell);
      AppendEntry(full->current, firstRow + (row - rowLow), firstColumn + (column - columnLow), held);
    }
  }
  return out;
}

std::u16string COfficeDocAdapter::DigestSheetShapeTexts(const std::string& sheetName) {
  if (!ActiveWorkbook()) return {};
  const auto sheet = FindWorksheetByName(sheetName);
  if (!sheet) return {};
  std::vector<host_adapter::ShapeTextSource> sources;
  const auto shapes = sheet->GetShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    Ptr<Excel::Shape> shape;
    host_adapter::ShapeTextSource source;
    try {
      shape = shapes->GetItem(Index(i));
      if (!shape) return {};
      source.name = shape->GetName();
    } catch (const _com_error&) {
      continue;
    }
    if (IsSealObject(source.name)) continue;
    source.type = shape->GetType();
    if (source.type == 13 || source.type == 15) {
      source.alternativeText = shape->GetAlternativeText();
    } else if (source.type == 17) {
      source.text = shape->GetTextFrame2()->GetTextRange()->GetText();
    } else if (source.type == 1) {
      try {
        source.text = shape->GetTextFrame2()->GetTextRange()->GetText();
      } catch (const _com_error&) {
      }
    }
    sources.push_back(std::move(source));
  }
  return host_adapter::FormatSheetShapeTexts(sources);
}
