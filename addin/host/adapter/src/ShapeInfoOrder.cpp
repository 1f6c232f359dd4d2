#include <algorithm>
#include <cmath>

#include "host/adapter/ShapeInfo.h"

namespace {

// -1, 0, 1 with NaN after every number and equal to another NaN.
int CompareFloat(float a, float b) {
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan || bNan) return static_cast<int>(aNan) - static_cast<int>(bNan);
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool LessByNumbers(std::int32_t typeA, const float (&a)[4], std::int32_t typeB, const float (&b)[4]) {
  if (typeA != typeB) return typeA < typeB;
  for (int i = 0; i < 4; ++i) {
    if (const int order = CompareFloat(a[i], b[i]); order != 0) return order < 0;
  }
  return false;
}

}  // namespace

bool operator<(const ShapeInfoEntry& a, const ShapeInfoEntry& b) {
  if (const int order = a.name.compare(b.name); order != 0) return order < 0;
  return LessByNumbers(a.type, {a.left, a.top, a.width, a.height}, b.type, {b.left, b.top, b.width, b.height});
}

bool operator<(const InlineShapeInfoEntry& a, const InlineShapeInfoEntry& b) {
  return LessByNumbers(a.type, {a.left, a.top, a.width, a.height}, b.type, {b.left, b.top, b.width, b.height});
}

namespace host_adapter {

void SortShapeEntries(std::vector<ShapeInfoEntry>& entries) { std::stable_sort(entries.begin(), entries.end()); }

void SortInlineShapeEntries(std::vector<InlineShapeInfoEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end());
}

}  // namespace host_adapter
