/*
 * Builds seal shape names from tag, code, order and part, and takes them apart again. All building
 * goes through FormatSealObjectName, which enforces the length limit, and parsing works on the
 * ANSI form with a number reader that saturates. DataIdOfShapeName joins both directions to get
 * from a piece's name to its record's key.
 */
#include "seal/names/SealObjectName.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include <foundation/logging/Log.h>
#include <foundation/text/StringUtility.h>

WL_LOG_SOURCE("SealObjectName")

namespace {

// As "%d" reads: white space, a sign, then at least one digit; saturated
// instead of overflowing (documents carry these numbers).
bool ReadDecimal(std::string_view& text, std::int32_t& value) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t firstDigit = at;
  std::int64_t magnitude = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Capped at 2147483648 after each digit, so the next multiplication cannot overflow 64 bits
    // however long the number is. The cap is one above INT_MAX to let INT_MIN be reached; a
    // positive value is clamped to 2147483647 below.
    magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), std::int64_t{INT_MAX} + 1);
    ++at;
  }
  // Without a digit neither text nor value is touched, so the caller's default stays.
  if (at == firstDigit) return false;
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  value = static_cast<std::int32_t>(std::clamp<std::int64_t>(signedValue, INT_MIN, INT_MAX));
  text.remove_prefix(at);
  return true;
}

std::string ToAnsi(std::u16string_view name) { return GetStringUtility().WideToMultiByte(CP_ACP, name); }

}  // namespace

std::string FormatSealObjectName(std::string_view tag, std::string_view code, std::int32_t order, std::int32_t part) {
  const std::string tagText(tag);
  const std::string codeText(code);
  // Order 7 of code A1 under WLSD gives "WLSD&A1_007", and part 0 makes it "WLSD&A1_007_000". Part
  // 0 is a real part; only a negative one leaves the suffix out.
  const std::string name = part < 0
                               ? GetStringUtility().FormatString("%s&%s_%.3d", tagText.c_str(), codeText.c_str(), order)
                               : GetStringUtility().FormatString("%s&%s_%.3d_%.3d", tagText.c_str(),
                                                                 codeText.c_str(), order, part);
  if (name.size() > kMaxSealObjectNameLength) {
    WL_LOG(Warning, "FormatSealObjectName - a name of %zu characters refused", name.size());
    return {};
  }
  return name;
}

std::u16string FormatSealObjectNameWide(std::string_view tag, std::string_view code, std::int32_t order,
                                        std::int32_t part) {
  return GetStringUtility().StringToWide(FormatSealObjectName(tag, code, order, part), CP_ACP);
}

std::string FormatDataShapeName(std::string_view code, std::int32_t order) {
  return FormatSealObjectName(kSealDataTag, code, order, -1);
}

bool ParseSealObjectName(std::u16string_view name, std::string* tag, std::string* code, std::int32_t* order,
                         std::int32_t* part) {
  // The views below point into this string, so it must live until the results are copied out.
  const std::string ansi = ToAnsi(name);
  const std::size_t ampersand = ansi.find('&');
  if (ampersand == std::string::npos) return false;
  std::string_view rest = std::string_view(ansi).substr(ampersand + 1);
  const std::size_t underscore = rest.find('_');
  if (underscore == std::string_view::npos) return false;
  const std::string_view codeText = rest.substr(0, underscore);
  rest.remove_prefix(underscore + 1);

  std::int32_t orderValue = 0;
  std::int32_t partValue = -1;
  if (rest.find('_') == std::string_view::npos) {
    ReadDecimal(rest, orderValue);
  } else if (ReadDecimal(rest, orderValue) && !rest.empty() && rest.front() == '_') {
    rest.remove_prefix(1);
    ReadDecimal(rest, partValue);
  }
  if (tag != nullptr) tag->assign(ansi, 0, ampersand);
  if (code != nullptr) code->assign(codeText);
  if (order != nullptr) *order = orderValue;
  if (part != nullptr) *part = partValue;
  return true;
}

// Tests the prefix alone, so a name accepted here may still fail to parse.
bool IsSealObjectName(std::u16string_view name, std::int32_t kind) {
  if (kind == kSealPictureName) return name.starts_with(u"WLSI");
  if (kind == kSealDataName) return name.starts_with(u"WLSD");
  return false;
}

std::string DataIdOfShapeName(std::u16string_view name) {
  std::string tag;
  std::string code;
  std::int32_t order = 0;
  std::int32_t part = -1;
  if (ParseSealObjectName(name, &tag, &code, &order, &part) && part >= 0) {
    // Rebuilding drops the part and pads the order again, so "WLSD&A1_3_0" and "WLSD&A1_003_002"
    // both give "WLSD&A1_003". If the rebuilt name is refused as too long, the full name serves as
    // the key.
    std::string key = FormatSealObjectName(tag, code, order, -1);
    if (!key.empty()) return key;
  }
  return ToAnsi(name);
}
