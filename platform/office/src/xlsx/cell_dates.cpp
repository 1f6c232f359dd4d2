// Date cells (t="d"): an ISO 8601 date, optionally with a time, which Excel
// turns into its serial number on reading: days since 1899-12-30 counting
// its phantom 1900-02-29 (so 1900-01-01 is 1 and 1900-03-01 is 61), or days
// since 1904-01-01 in a workbook using the 1904 system.
//
//   <c r="A1" t="d"><v>2024-01-15T12:00:00</v></c>   -> 45306.5
#include <charconv>
#include <chrono>

#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Reads exactly `digits` decimal digits at text[at], moving at past them.
bool Number(std::string_view text, std::size_t& at, std::size_t digits, int& out) {
  if (text.size() - at < digits) return false;
  const char* first = text.data() + at;
  const auto [end, ec] = std::from_chars(first, first + digits, out);
  if (ec != std::errc() || end != first + digits) return false;
  at += digits;
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Hours, minutes and seconds (with any fraction) as a fraction of a day.
std::optional<double> TimeOfDay(std::string_view text, std::size_t& at) {
  int hours = 0, minutes = 0, seconds = 0;
  if (!Number(text, at, 2, hours) || !Expect(text, at, ':') || !Number(text, at, 2, minutes)) return std::nullopt;
  double fraction = 0;
  if (at < text.size() && text[at] == ':') {
    ++at;
    if (!Number(text, at, 2, seconds)) return std::nullopt;
    if (at < text.size() && text[at] == '.') {
      const std::size_t start = at;
      ++at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
      if (at == start + 1) return std::nullopt;
      (void)std::from_chars(text.data() + start, text.data() + at, fraction);
    }
  }
  if (hours > 24 || minutes > 59 || seconds > 59 || (hours == 24 && (minutes != 0 || seconds != 0 || fraction != 0)))
    return std::nullopt;
  return ((hours * 60.0 + minutes) * 60.0 + seconds + fraction) / 86400.0;
}

}  // namespace

std::optional<double> DateSerial(std::string_view text, bool date1904) {
  std::size_t at = 0;
  int y = 0, m = 0, d = 0;
  if (!Number(text, at, 4, y) || !Expect(text, at, '-') || !Number(text, at, 2, m) || !Expect(text, at, '-') ||
      !Number(text, at, 2, d))
    return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  double time = 0;
  if (at < text.size()) {
    if (!Expect(text, at, 'T')) return std::nullopt;
    const std::optional<double> t = TimeOfDay(text, at);
    if (!t) return std::nullopt;
    time = *t;
    if (at < text.size() && text[at] == 'Z') ++at;
    if (at != text.size()) return std::nullopt;  // offsets from UTC have no place in a serial
  }
  const sys_days days{date};
  double serial = 0;
  if (date1904) {
    const sys_days epoch{year{1904} / 1 / 1};
    if (days < epoch) return std::nullopt;
    serial = (days - epoch).count();
  } else {
    const sys_days epoch{year{1899} / 12 / 30};
    if (days < sys_days{year{1900} / 1 / 1}) return std::nullopt;
    serial = (days - epoch).count();
    if (days < sys_days{year{1900} / 3 / 1}) serial -= 1;
  }
  return serial + time;
}

}  // namespace winsim::office::xlsx::detail
