// Reading ShapesInfo and InlineShapesInfo back. The texts come from
// documents: anything may stand in them, and a field that does not read as
// a number reads as 0, never as a failure.
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include <foundation/text/StringUtility.h>

#include "host/adapter/ShapeInfo.h"

namespace {

bool IsCBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi as the add-in's C library reads: saturated at the 32-bit limits.
std::int32_t ReadInteger(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && IsCBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::int64_t magnitude = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), std::int64_t{INT_MAX} + 1);
    ++at;
  }
  const std::int64_t value = negative ? -magnitude : std::min<std::int64_t>(magnitude, INT_MAX);
  return static_cast<std::int32_t>(value);
}

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// A double narrowed to float as the FPU rounds it; beyond the float range
// the C++ conversion is undefined, the hardware gives the largest float or
// infinity.
float NarrowToFloat(double value) {
  constexpr double kHalfStepAboveMax = 0x1p103;  // half the spacing of floats at FLT_MAX
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
    const float limit = std::fabs(value) < FLT_MAX + kHalfStepAboveMax ? FLT_MAX : INFINITY;
    return std::signbit(value) ? -limit : limit;
  }
  return static_cast<float>(value);
}

// atof in the C locale: whatever strtod reads, 0 when it reads nothing.
float ReadFloat(const std::string& text) { return NarrowToFloat(strtod_l(text.c_str(), nullptr, CLocale())); }

std::u16string ToWide(const std::string& text) { return GetStringUtility().StringToWide(text, CP_ACP); }

std::vector<std::string> SplitAtCommas(std::string_view text) {
  std::vector<std::string> pieces;
  GetStringUtility().SplitString(text, ',', pieces);
  return pieces;
}

}  // namespace

namespace host_adapter {

void ParseShapesInfoText(std::string_view text, std::vector<ShapeInfoEntry>& entries) {
  entries.clear();
  const std::vector<std::string> pieces = SplitAtCommas(text);
  constexpr std::size_t kFields = 7;
  entries.reserve(pieces.size() / kFields);
  for (std::size_t at = 0; at + kFields <= pieces.size(); at += kFields) {
    ShapeInfoEntry entry;
    entry.name = ToWide(pieces[at]);
    entry.type = ReadInteger(pieces[at + 1]);
    entry.left = ReadFloat(pieces[at + 2]);
    entry.top = ReadFloat(pieces[at + 3]);
    entry.width = ReadFloat(pieces[at + 4]);
    entry.height = ReadFloat(pieces[at + 5]);
    entry.alternativeText = ToWide(pieces[at + 6]);
    entries.push_back(std::move(entry));
  }
  SortShapeEntries(entries);
}

void ParseInlineShapesInfoText(std::string_view text, std::vector<InlineShapeInfoEntry>& entries) {
  entries.clear();
  const std::vector<std::string> pieces = SplitAtCommas(text);
  constexpr std::size_t kFields = 5;
  entries.reserve(pieces.size() / kFields);
  for (std::size_t at = 0; at + kFields <= pieces.size(); at += kFields) {
    InlineShapeInfoEntry entry;
    entry.type = ReadInteger(pieces[at]);
    entry.left = ReadFloat(pieces[at + 1]);
    entry.top = ReadFloat(pieces[at + 2]);
    entry.width = ReadFloat(pieces[at + 3]);
    entry.height = ReadFloat(pieces[at + 4]);
    entries.push_back(entry);
  }
  SortInlineShapeEntries(entries);
}

}  // namespace host_adapter
