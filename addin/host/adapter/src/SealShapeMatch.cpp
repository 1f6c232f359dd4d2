#include "host/adapter/SealShapeMatch.h"

#include <cstdint>

#include <seal/names/SealObjectName.h>

namespace host_adapter {

namespace {

struct ParsedName {
  std::string tag;
  std::string code;
  std::int32_t order = 0;
  std::int32_t part = -1;
};

bool Parse(std::u16string_view name, ParsedName& parsed) {
  return ParseSealObjectName(name, &parsed.tag, &parsed.code, &parsed.order, &parsed.part);
}

}  // namespace

std::u16string SealPictureNameOfDataId(std::u16string_view dataId) {
  std::u16string name(dataId);
  if (dataId.starts_with(u"WLSD")) name.replace(0, 4, u"WLSI");
  return name;
}

bool ShapeNameMatchesSealKey(std::u16string_view shapeName, std::u16string_view key) {
  ParsedName wanted;
  if (!Parse(key, wanted)) return shapeName == key;
  ParsedName shape;
  if (!Parse(shapeName, shape)) return false;
  if (!wanted.tag.empty() && wanted.tag != shape.tag) return false;
  if (wanted.part >= 0 && wanted.part != shape.part) return false;
  return wanted.code == shape.code && wanted.order == shape.order;
}

}  // namespace host_adapter
