#include "office/model/cell_error.h"

#include <array>
#include <utility>

namespace winsim::office::model {

namespace {

// XlCVError's members, with the texts Excel shows and stores for them.
constexpr std::array<std::pair<int, std::string_view>, 14> kErrors{{
    {2000, "#NULL!"},
    {2007, "#DIV/0!"},
    {2015, "#VALUE!"},
    {2023, "#REF!"},
    {2029, "#NAME?"},
    {2036, "#NUM!"},
    {2042, "#N/A"},
    {2043, "#GETTING_DATA"},
    {2045, "#SPILL!"},
    {2046, "#CONNECT!"},
    {2047, "#BLOCKED!"},
    {2048, "#UNKNOWN!"},
    {2049, "#FIELD!"},
    {2050, "#CALC!"},
}};

}  // namespace

std::optional<CellError> CellErrorFromText(std::string_view text) {
  for (const auto& [code, name] : kErrors)
    if (name == text) return CellError{code};
  return std::nullopt;
}

std::string_view TextOf(CellError error) {
  for (const auto& [code, name] : kErrors)
    if (code == error.code) return name;
  return {};
}

}  // namespace winsim::office::model
