// Small pieces every adapter source needs: ANSI to UTF-16, the seal-object
// test of the digest, a 32-bit index argument and the walk over a
// workbook's worksheets.
#pragma once

#include <functional>
#include <string>

#include <foundation/text/StringUtility.h>
#include <seal/names/SealObjectName.h>

#include "office/excel/excel.h"

namespace host_adapter::detail {

inline std::u16string Wide(const std::string& ansi) { return GetStringUtility().StringToWide(ansi, CP_ACP); }
inline std::string Ansi(const std::u16string& text) { return GetStringUtility().WideToMultiByte(CP_ACP, text); }

// A seal picture or a seal data shape.
inline bool IsSealObject(const std::u16string& name) {
  return IsSealObjectName(name, kSealPictureName) || IsSealObjectName(name, kSealDataName);
}

// An index as the hosts take it: a 32-bit integer in a variant.
inline VARIANT Index(long i) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = i;
  return v;
}

// Worksheets 1..Worksheets.Count in order, until the visitor answers true;
// chart sheets are no worksheets and are never visited.
inline void ForEachWorksheet(Excel::_Workbook& book,
                             const std::function<bool(const winsim::com::Ptr<Excel::_Worksheet>&)>& visit) {
  const auto sheets = book.GetWorksheets();
  const long count = sheets->GetCount();
  for (long i = 1; i <= count; ++i) {
    winsim::com::Ptr<Excel::_Worksheet> sheet;
    if (sheets->GetItem(Index(i))->QueryInterface(Excel::IID__Worksheet, sheet.OutVoid()) < 0) continue;
    if (visit(sheet)) return;
  }
}

}  // namespace host_adapter::detail
