/*
 * Finds a worksheet by walking the active workbook's Worksheets collection from the front and
 * comparing names, so the answer is the loop index itself.
 */
#include "WorksheetPosition.h"

#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>

namespace verifyflow {

std::int32_t WorksheetPosition(COfficeDocAdapter& adapter, const std::string& sheetName) {
  if (!adapter.IsSpreadsheetHost()) return 0;
  const auto application = adapter.GetExcelApplication();
  if (!application) return 0;
  const auto book = application->GetActiveWorkbook();
  if (!book) return 0;
  const std::u16string name = GetStringUtility().StringToWide(sheetName, CP_ACP);
  const auto sheets = book->GetWorksheets();
  const LONG count = sheets->GetCount();
  // Excel collections count from 1, which leaves 0 free to mean not found.
  for (LONG i = 1; i <= count; ++i) {
    VARIANT index{};
    index.vt = VT_I4;
    index.lVal = i;
    COfficeDocAdapter::Ptr<Excel::_Worksheet> sheet;
    const auto item = sheets->GetItem(index);
    // An item that yields no _Worksheet interface is passed over but still uses up its number: if
    // item 2 fails, the next sheet is still 3.
    if (!item || item->QueryInterface(Excel::IID__Worksheet, sheet.OutVoid()) < 0 || !sheet) continue;
    if (sheet->GetName() == name) return static_cast<std::int32_t>(i);
  }
  return 0;
}

}  // namespace verifyflow
