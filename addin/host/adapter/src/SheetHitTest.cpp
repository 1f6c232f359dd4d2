// The seal picture under the pointer on a worksheet, for the mouse hook.
#include <foundation/codec/Units.h>
#include <seal/names/SealObjectName.h>

#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;

// Finds the first seal picture on the active worksheet whose rectangle, edges included, holds a
// pointer position given in pixels. The position becomes points and is then shifted by the top
// left visible cell and the adapter's stored offsets, because shapes report Left and Top from the
// sheet's origin. No sheet and no hit both give an empty pointer.
Ptr<Excel::Shape> COfficeDocAdapter::FindSheetSealShapeAtPoint(float x, float y) {
  const auto sheet = GetActiveWorksheet();
  if (!sheet) return {};
  const auto corner = excelApplication_->GetActiveWindow()->GetVisibleRange()->GetCells()->GetItem(1, 1);
  FloatPoint point{x, y};
  PointPixelsToPoints(point);
  float px = point.x;
  float py = point.y;
  // Scrolling is added back here: with the corner cell's Left at 96, a pointer at 10 points
  // becomes 106.
  px += static_cast<float>(corner->GetLeft());
  py += static_cast<float>(corner->GetTop());
  px += static_cast<float>(sheetSealOffsetX_);
  py += static_cast<float>(sheetSealOffsetY_);
  const auto shapes = sheet->GetShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    try {
      VARIANT index{};
      index.vt = VT_I4;
      index.lVal = i;
      auto shape = shapes->GetItem(index);
      if (!IsSealObjectName(shape->GetName(), kSealPictureName)) continue;
      const float left = shape->GetLeft();
      const float top = shape->GetTop();
      const float right = left + shape->GetWidth();
      const float bottom = top + shape->GetHeight();
      if (left <= px && px <= right && top <= py && py <= bottom) return shape;
    } catch (const _com_error&) {
      // This shape is skipped.
    }
  }
  return {};
}
