// The spreadsheet digest parts' texts (see DigestPartText.h).
#include <charconv>
#include <cmath>

#include <foundation/text/StringUtility.h>
#include <seal/names/SealObjectName.h>

#include "host/adapter/DigestPartText.h"
#include "host/adapter/WideFormat.h"

namespace host_adapter {

namespace {

void AppendFlag(std::u16string& out, bool flag) { out.push_back(flag ? u'1' : u'0'); }

bool Within10(float stored, float current) { return std::fabs(stored - current) < 10.0f; }

// |stored - measured| < 10 in 32-bit integers as the x86 build computed it:
// the difference wraps, and the absolute value of -2147483648 stays
// negative.
bool WithinNine(std::int32_t stored, std::int32_t measured) {
  auto difference = static_cast<std::int32_t>(static_cast<std::uint32_t>(stored) - static_cast<std::uint32_t>(measured));
  if (difference < 0) difference = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(difference));
  return difference < 10;
}

struct SealKey {
  std::string code;
  std::int32_t order = 0;
};

std::optional<SealKey> KeyOf(std::u16string_view name) {
  SealKey key;
  if (!ParseSealObjectName(name, nullptr, &key.code, &key.order, nullptr)) return std::nullopt;
  return key;
}

}  // namespace

std::u16string FormatSheetProperties(std::int16_t enableCalculation, std::int16_t enablePivotTable,
                                     std::int32_t hyperlinkCount, std::u16string_view name, std::int32_t type) {
  return FormatWide(u"%d,%d,%ld,%s,%ld", {std::int32_t{enableCalculation}, std::int32_t{enablePivotTable},
                                           hyperlinkCount, name, type});
}

std::u16string CompareSheetShapes(const std::vector<ShapeInfoEntry>& stored, std::vector<ShapeInfoEntry> current) {
  SortShapeEntries(current);
  if (stored.size() != current.size()) return {};
  std::u16string out;
  for (std::size_t j = 0; j < stored.size(); ++j) {
    const ShapeInfoEntry& was = stored[j];
    const ShapeInfoEntry& is = current[j];
    if (j != 0) out.push_back(u',');
    const bool flags[] = {was.name == is.name,
                          was.type == is.type,
                          Within10(was.left, is.left),
                          Within10(was.top, is.top),
                          Within10(was.width, is.width),
                          Within10(was.height, is.height),
                          was.alternativeText == is.alternativeText};
    for (std::size_t f = 0; f < std::size(flags); ++f) {
      if (f != 0) out.push_back(u',');
      AppendFlag(out, flags[f]);
    }
  }
  return out;
}

bool IsPictureOfSeal(std::u16string_view shapeName, std::u16string_view dataId) {
  if (!IsSealObjectName(shapeName, kSealPictureName)) return false;
  const auto shape = KeyOf(shapeName);
  const auto seal = KeyOf(dataId);
  return shape && seal && shape->code == seal->code && shape->order == seal->order;
}

void AppendSheetSealPicture(std::u16string& out, std::u16string_view name, float left, float top, float width,
                            float height, const StampRectangle& stamp) {
  AppendFormatted(out, u"%s,%d,%d,%d,%d",
                  {name, std::int32_t{WithinNine(stamp.left, TruncateToInt32(left))},
                   std::int32_t{WithinNine(stamp.top, TruncateToInt32(top))},
                   std::int32_t{WithinNine(stamp.width, TruncateToInt32(width))},
                   std::int32_t{WithinNine(stamp.height, TruncateToInt32(height))}});
}

void AppendCellValue(std::u16string& out, const CellValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    AppendDecimal(out, *number);
  } else if (const auto* real = std::get_if<double>(&value)) {
    AppendDecimal(out, TruncateToInt32(*real));
  } else if (const auto* text = std::get_if<std::u16string_view>(&value)) {
    out += *text;
  }
}

std::u16string ShortestNumberText(double value) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::u16string(digits, end);
}

void AppendExactCellValue(std::u16string& out, const CellValue& value) {
  if (const auto* real = std::get_if<double>(&value)) {
    out += ShortestNumberText(*real);
  } else {
    AppendCellValue(out, value);
  }
}

}  // namespace host_adapter
