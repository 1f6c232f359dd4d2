// A cell's error value (#DIV/0!, #N/A, ...). Excel hands it to callers as a
// VT_ERROR whose code is its XlCVError number, and writes it into files as
// its text; both are kept here, so the reader, the object model and the
// writer agree on the one list Excel knows.
#pragma once

#include <compare>
#include <optional>
#include <string_view>

namespace winsim::office::model {

struct CellError {
  int code = 0;  // XlCVError: 2007 for #DIV/0!
  auto operator<=>(const CellError&) const = default;
};

// nullopt for a text that is no error Excel knows.
std::optional<CellError> CellErrorFromText(std::string_view text);
// "#DIV/0!"; empty for a code Excel does not have.
std::string_view TextOf(CellError error);

}  // namespace winsim::office::model
