/*
 * Converts doubles, currency amounts and dates to text, and text to doubles, with a fixed '.' as
 * decimal point. The number formatters split the value into digits, exponent or fraction, drop
 * trailing zeros and put the sign back last. Dates go through a day count relative to 1970-01-01,
 * using two helpers that are inverses of each other. Non-finite or out-of-range input to the
 * double and date formatters gives an empty optional rather than text.
 */
#include "variant_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace winsim::com::detail {
namespace {

// Copies byte by byte, which is right only for ASCII; the callers here build nothing else.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Days from 1970-01-01 to y-m-d, and back (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // the shifted year. For 1899-12-30: era 4, yoe 299, doy 304, doe 109511, result -25569.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 first to get the floor;
  // yoe then stays in 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The three corrections remove the leap days counted so far, so the last day of a leap year does
  // not spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the March-based year: January and February belong to the following calendar year.
  y += m <= 2;
}

}  // namespace

// Needs at least 2 significant digits, because the mantissa is expected to hold a decimal point.
// With 15 digits, 1234.5 gives digits "12345" and exponent 3, hence "1234.5"; 1e15 has exponent
// 15, past the limit of 14, and becomes "1E+15".
std::optional<std::u16string> DoubleText(double value, int significantDigits) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) return u"0";  // -0 too
  // "d.ddddE+xx": the digits and the exponent after rounding to the
  // significant digits.
  char scientific[64];
  // The exponent is read back from the printed text because rounding can raise it: 9.9999999 at 7
  // digits prints as 1.000000E+01 and ends as "10".
  std::snprintf(scientific, sizeof scientific, "%.*E", significantDigits - 1, value);
  std::string text = scientific;
  const std::size_t e = text.find('E');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  const bool negative = mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits = mantissa.substr(0, 1) + mantissa.substr(2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exponent >= -5 && exponent <= significantDigits - 1) {
    if (exponent < 0) {
      // 0.00012 has exponent -4, so three zeros go between the point and "12".
      out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      out = digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    } else {
      out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." + digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
  } else {
    out = digits.substr(0, 1);
    // Appended, not literal + temporary: GCC 12 warns falsely (-Wrestrict) there.
    if (digits.size() > 1) out.append(".").append(digits, 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += tail;
  }
  return Widen((negative ? "-" : "") + out);
}

std::u16string CurrencyText(LONGLONG int64) {
  const bool negative = int64 < 0;
  // Through unsigned so the most negative value has a magnitude too.
  const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(int64) : static_cast<unsigned long long>(int64);
  std::string text = std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(magnitude % 10000);
  // Restores the leading zeros lost in the number: 10500 leaves 500, padded to "0500", trimmed to
  // "05", giving "1.05".
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return Widen((negative ? "-" : "") + text);
}

std::optional<std::u16string> DateText(DATE date) {
  if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) return std::nullopt;
  // The whole part counts days from 1899-12-30; the fraction's size is the
  // time of day, whatever the sign (-1.25 is 1899-12-29 06:00).
  long long day = static_cast<long long>(std::trunc(date));
  long long seconds = std::llround(std::fabs(date - std::trunc(date)) * 86400.0);
  // Rounding to whole seconds can reach a full day, as with a fraction of 0.999999; carry it so
  // that 24:00:00 is never printed.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++day;
  }
  long long year = 0;
  unsigned month = 0;
  unsigned dayOfMonth = 0;
  CivilFromDays(DaysFromCivil(1899, 12, 30) + day, year, month, dayOfMonth);
  char dateText[32];
  char timeText[32];
  std::snprintf(dateText, sizeof dateText, "%lld/%u/%u", year, month, dayOfMonth);
  std::snprintf(timeText, sizeof timeText, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  // Day 0 with a time prints the time alone, so 0.5 is "12:00:00", while 0 itself prints
  // "1899/12/30".
  if (day == 0 && seconds != 0) return Widen(timeText);
  if (seconds == 0) return Widen(dateText);
  return Widen(std::string(dateText) + " " + timeText);
}

std::optional<double> ParseNumber(std::u16string_view text) {
  std::string narrow;
  for (char16_t unit : text) {
    if (unit > 0x7F) return std::nullopt;
    narrow += static_cast<char>(unit);
  }
  const std::size_t first = narrow.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = narrow.find_last_not_of(" \t");
  std::string_view body(narrow.data() + first, last - first + 1);
  // from_chars accepts a leading minus but no plus.
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error == std::errc::result_out_of_range) return HUGE_VAL;
  // Parsing must consume the whole body; "12abc" stops at 'a' and is refused.
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;  // "inf" and "nan" are not numbers here
  return value;
}

}  // namespace winsim::com::detail
