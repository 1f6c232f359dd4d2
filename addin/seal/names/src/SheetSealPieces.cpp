/*
 * Groups the text pieces of seal data shapes by a key built from each shape's name, then joins
 * each group into one record. AddShape has to see all the shapes before JoinTexts runs, since
 * joining reads only what is stored by then.
 */
#include "seal/names/SheetSealPieces.h"

#include <foundation/text/StringUtility.h>

#include "seal/names/SealObjectName.h"

bool CSheetSealPieces::AddShape(std::u16string_view name, std::u16string text) {
  if (!IsSealObjectName(name, kSealDataName)) return false;
  std::string code;
  std::int32_t order = 0;
  std::int32_t part = -1;
  if (!ParseSealObjectName(name, nullptr, &code, &order, &part)) return false;
  // The order is padded to at least three digits: code "AB" with order 7 gives "AB_007".
  std::string key = GetStringUtility().FormatString("%s_%.3d", code.c_str(), order);
  if (key.size() > kMaxSheetSealKeyLength) return false;
  KeyPieces& entry = pieces_[key];
  if (entry.dataShapeName.empty()) entry.dataShapeName = std::string(kSealDataTag) + "&" + key;
  // A second shape with the same key and part replaces the earlier text.
  entry.byPart[part] = std::move(text);
  return true;
}

std::vector<JoinedSealText> CSheetSealPieces::JoinTexts() const {
  std::vector<JoinedSealText> joined;
  joined.reserve(pieces_.size());
  for (const auto& [key, entry] : pieces_) {
    JoinedSealText record{key, entry.dataShapeName, {}};
    const auto count = static_cast<std::int32_t>(entry.byPart.size());
    for (std::int32_t part = 0; part < count; ++part) {
      if (const auto found = entry.byPart.find(part); found != entry.byPart.end()) record.text += found->second;
    }
    joined.push_back(std::move(record));
  }
  return joined;
}
