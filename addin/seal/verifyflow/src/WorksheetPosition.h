// Where a worksheet stands among the workbook's Worksheets: the order the
// protection records of every worksheet follow. A sheet's Index counts
// chart sheets too and is not that position.
#pragma once

#include <cstdint>
#include <string>

class COfficeDocAdapter;

namespace verifyflow {

// 1 for the first worksheet; 0 when the active workbook has no worksheet of
// that name (ANSI) or the host is not a spreadsheet. Host errors reach the
// caller.
std::int32_t WorksheetPosition(COfficeDocAdapter& adapter, const std::string& sheetName);

}  // namespace verifyflow
