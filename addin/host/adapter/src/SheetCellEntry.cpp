#include "host/adapter/SheetCellEntry.h"

#include <charconv>

#include <foundation/text/StringUtility.h>

#include "host/adapter/FullDigest.h"

namespace host_adapter {

namespace {

template <class Number>
void AppendNumber(std::string& out, Number value) {
  char digits[64];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

void AppendSheetCellEntry(std::string& out, std::int32_t row, std::int32_t column, const SheetCellEntry& cell) {
  using Kind = SheetCellEntry::Kind;
  out += 'R';
  AppendNumber(out, row);
  out += 'C';
  AppendNumber(out, column);
  out += kCellFieldSeparator;
  out += static_cast<char>(cell.kind);
  out += kCellFieldSeparator;
  switch (cell.kind) {
    case Kind::Number:
    case Kind::Date:
      AppendNumber(out, cell.number);
      break;
    case Kind::Text:
      out += GetStringUtility().WideToMultiByte(CP_UTF8, cell.text);
      break;
    case Kind::Other:
      AppendNumber(out, cell.integer);
      out += kCellFieldSeparator;
      out += GetStringUtility().WideToMultiByte(CP_UTF8, cell.text);
      break;
    default:
      AppendNumber(out, cell.integer);
      break;
  }
  out += kCellEnd;
}

}  // namespace host_adapter
