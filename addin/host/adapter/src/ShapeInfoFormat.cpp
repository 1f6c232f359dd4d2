#include "host/adapter/ShapeInfo.h"
#include "host/adapter/WideFormat.h"

namespace host_adapter {

void AppendShapeRecord(std::u16string& out, std::u16string_view name, std::int32_t type, float left, float top,
                       float width, float height, std::u16string_view alternativeText) {
  if (!out.empty()) out.push_back(u',');
  out.append(name);
  AppendFormatted(out, u",%d,%f,%f,%f,%f,",
                  {type, static_cast<double>(left), static_cast<double>(top), static_cast<double>(width),
                   static_cast<double>(height)});
  out.append(alternativeText);
}

void AppendInlineShapeRecord(std::u16string& out, std::int32_t type, float width, float height) {
  if (!out.empty()) out.push_back(u',');
  AppendFormatted(out, u"%d,%f,%f,%f,%f", {type, 0.0, 0.0, static_cast<double>(width), static_cast<double>(height)});
}

void DropTrailingComma(std::u16string& text) {
  if (!text.empty() && text.back() == u',') text.pop_back();
}

}  // namespace host_adapter
