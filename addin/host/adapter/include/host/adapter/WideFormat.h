// The printf subset the stored texts of a seal are made with ("%d", "%ld",
// "%f", "%s"), written out by hand for UTF-16. Digests and shape records
// formatted this way are compared with texts written years ago by other
// processes, so nothing here may follow the process locale: the decimal
// separator is always "." and "%f" always has six decimals.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace host_adapter {

// One argument of FormatWide: "%d"/"%ld" take an integer, "%f" a double,
// "%s" a text.
using FormatArgument = std::variant<std::int32_t, double, std::u16string_view>;

// Appends `pattern` with its conversions replaced by the arguments in order.
// Only "%d", "%ld", "%f", "%s" and "%%" exist; another conversion, or an
// argument of the wrong kind or count, is a fault of the caller's pattern
// and throws std::logic_error.
void AppendFormatted(std::u16string& out, std::u16string_view pattern, std::initializer_list<FormatArgument> arguments);
std::u16string FormatWide(std::u16string_view pattern, std::initializer_list<FormatArgument> arguments);

// "%d" of a 32-bit integer.
void AppendDecimal(std::u16string& out, std::int32_t value);
// "%f": fixed notation, six decimals, rounded as the C library rounds.
void AppendFixed(std::u16string& out, double value);
// "%s" of a wide text: a C string ends at its first NUL, so does the text.
void AppendCString(std::u16string& out, std::u16string_view text);

// A double truncated toward zero into 32 bits, as the 32-bit x86 build did
// it: values outside the range, and NaN, give -2147483648. Stored digests
// were computed that way, so the value must not be left to the compiler.
std::int32_t TruncateToInt32(double value);

}  // namespace host_adapter
