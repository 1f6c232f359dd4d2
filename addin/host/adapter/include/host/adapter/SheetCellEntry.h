// One cell of a sheet as the full digest's current form takes it: where it
// stands, what kind of value it holds and the value itself, so that a value
// moved to another cell, split across two cells or of another kind is seen.
// Nothing here talks to a host: the adapter hands in what the host holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host_adapter {

struct SheetCellEntry {
  enum class Kind : char {
    Number = 'n',    // `number`
    Date = 'd',      // `number`: the serial number
    Currency = 'c',  // `integer`: ten-thousandths
    Boolean = 'b',   // `integer`: 1 or 0
    Error = 'e',     // `integer`: the error's code
    Text = 't',      // `text`
    Other = 'o',     // `integer`: the variant type; `text`: the host's text of it, when it has one
  };
  Kind kind = Kind::Other;
  double number = 0;
  std::int64_t integer = 0;
  std::u16string_view text;
};

// Appends "R<row>C<column>" FS <kind's letter> FS <value> END, FS and END
// being kCellFieldSeparator and kCellEnd (bytes UTF-8 never holds): a number
// or date as the shortest text that reads back the same double, an integer
// in decimal, a text in UTF-8 (for Other: the integer, FS, the text).
void AppendSheetCellEntry(std::string& out, std::int32_t row, std::int32_t column, const SheetCellEntry& cell);

}  // namespace host_adapter
