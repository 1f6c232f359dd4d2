#include "host/adapter/WideFormat.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace host_adapter {

namespace {

void AppendChars(std::u16string& out, const char* begin, const char* end) { out.append(begin, end); }

[[noreturn]] void BadPattern(const char* what) { throw std::logic_error(what); }

}  // namespace

void AppendDecimal(std::u16string& out, std::int32_t value) {
  char buffer[12];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  AppendChars(out, buffer, result.ptr);
}

void AppendFixed(std::u16string& out, double value) {
  // The widest "%f" of a double: 309 integer digits, sign, point, six
  // decimals. to_chars rounds as printf does in the C locale and writes
  // infinity and NaN as "inf"/"nan".
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  AppendChars(out, buffer, result.ptr);
}

void AppendCString(std::u16string& out, std::u16string_view text) {
  const std::size_t end = text.find(u'\0');
  out.append(text.substr(0, end));
}

std::int32_t TruncateToInt32(double value) {
  // cvttsd2si answers the "integer indefinite" value for anything it cannot
  // represent.
  if (std::isnan(value) || value >= 2147483648.0 || value <= -2147483649.0) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

void AppendFormatted(std::u16string& out, std::u16string_view pattern,
                     std::initializer_list<FormatArgument> arguments) {
  // Sized once: a text argument may be a whole document, and growing the
  // output after it would copy it again.
  std::size_t room = out.size() + pattern.size();
  for (const FormatArgument& argument : arguments) {
    const auto* text = std::get_if<std::u16string_view>(&argument);
    room += text != nullptr ? text->size() : 24;
  }
  out.reserve(room);
  auto next = arguments.begin();
  auto take = [&]() -> const FormatArgument& {
    if (next == arguments.end()) BadPattern("FormatWide: more conversions than arguments");
    return *next++;
  };
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t percent = pattern.find(u'%', at);
    if (percent == std::u16string_view::npos) {
      out.append(pattern.substr(at));
      break;
    }
    out.append(pattern.substr(at, percent - at));
    std::size_t spec = percent + 1;
    if (spec < pattern.size() && pattern[spec] == u'l') ++spec;  // "%ld": long is 32 bits on Windows
    if (spec >= pattern.size()) BadPattern("FormatWide: a pattern ends inside a conversion");
    const char16_t conversion = pattern[spec];
    if (conversion == u'%' && spec == percent + 1) {
      out.push_back(u'%');
    } else if (conversion == u'd') {
      const auto* value = std::get_if<std::int32_t>(&take());
      if (value == nullptr) BadPattern("FormatWide: %d needs an integer");
      AppendDecimal(out, *value);
    } else if (conversion == u'f' && spec == percent + 1) {
      const auto* value = std::get_if<double>(&take());
      if (value == nullptr) BadPattern("FormatWide: %f needs a double");
      AppendFixed(out, *value);
    } else if (conversion == u's' && spec == percent + 1) {
      const auto* value = std::get_if<std::u16string_view>(&take());
      if (value == nullptr) BadPattern("FormatWide: %s needs a text");
      AppendCString(out, *value);
    } else {
      BadPattern("FormatWide: a conversion outside %d, %ld, %f, %s");
    }
    at = spec + 1;
  }
  if (next != arguments.end()) BadPattern("FormatWide: more arguments than conversions");
}

std::u16string FormatWide(std::u16string_view pattern, std::initializer_list<FormatArgument> arguments) {
  std::u16string out;
  AppendFormatted(out, pattern, arguments);
  return out;
}

}  // namespace host_adapter
