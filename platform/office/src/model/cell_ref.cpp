#include <cctype>

#include "office/model/workbook.h"

namespace winsim::office::model {

std::optional<CellRef> ParseCellRef(std::string_view a1) {
  std::size_t at = 0;
  if (at < a1.size() && a1[at] == '$') ++at;
  long column = 0;
  const std::size_t letters = at;
  while (at < a1.size() && std::isalpha(static_cast<unsigned char>(a1[at]))) {
    column = column * 26 + (std::toupper(static_cast<unsigned char>(a1[at])) - 'A' + 1);
    if (column > kSheetColumns) return std::nullopt;
    ++at;
  }
  if (at == letters) return std::nullopt;
  if (at < a1.size() && a1[at] == '$') ++at;
  long row = 0;
  const std::size_t digits = at;
  while (at < a1.size() && std::isdigit(static_cast<unsigned char>(a1[at]))) {
    row = row * 10 + (a1[at] - '0');
    if (row > kSheetRows) return std::nullopt;
    ++at;
  }
  if (at == digits || at != a1.size() || row == 0) return std::nullopt;
  return CellRef{static_cast<int>(row), static_cast<int>(column)};
}

std::string ColumnName(int column) {
  std::string name;
  while (column > 0) {
    name.push_back(static_cast<char>('A' + (column - 1) % 26));
    column = (column - 1) / 26;
  }
  return {name.rbegin(), name.rend()};
}

std::string FormatCellRef(CellRef ref) { return ColumnName(ref.column) + std::to_string(ref.row); }

std::optional<CellArea> ParseArea(std::string_view text) {
  if (const auto bang = text.rfind('!'); bang != std::string_view::npos) text = text.substr(bang + 1);
  const auto colon = text.find(':');
  const auto first = ParseCellRef(text.substr(0, colon));
  if (!first) return std::nullopt;
  if (colon == std::string_view::npos) return CellArea{*first, *first};
  const auto last = ParseCellRef(text.substr(colon + 1));
  if (!last) return std::nullopt;
  return CellArea{{std::min(first->row, last->row), std::min(first->column, last->column)},
                  {std::max(first->row, last->row), std::max(first->column, last->column)}};
}

}  // namespace winsim::office::model
