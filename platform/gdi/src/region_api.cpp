// Rectangular regions and clipping.
#include "dc_state.h"
#include "gdi_log.h"
#include "gdi_objects.h"

using namespace winsim::gdi;

namespace {

// Sorts a region into GDI's result codes by its number of rectangles; an L shape needs two and is
// therefore COMPLEXREGION.
int RegionType(const cairo_region_t* region) {
  if (cairo_region_is_empty(region)) return NULLREGION;
  return cairo_region_num_rectangles(region) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

extern "C" HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // GDI normalises the corners.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // After the swaps the sizes cannot be negative: corners (10, 10) and (0, 0) give x 0, y 0, width
  // 10, height 10. Equal edges make an empty region.
  const cairo_rectangle_int_t rect{left, top, right - left, bottom - top};
  auto object = std::make_shared<GdiObject>();
  object->kind = ObjectKind::Region;
  object->region = cairo_region_create_rectangle(&rect);
  return static_cast<HRGN>(InsertObject(std::move(object)));
}

extern "C" HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Works on a copy of the first source and puts it into dest only once the operation has succeeded,
// so a failed call leaves dest as it was. dest must already be a region; its handle stays the same
// and its contents are replaced.
extern "C" int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
  auto target = FindObject(dest, ObjectKind::Region);
  auto first = FindObject(source1, ObjectKind::Region);
  // RGN_COPY has no second operand, so source2 is not looked up and may be null; reusing the first
  // lets the shared null test pass.
  auto second = mode == RGN_COPY ? first : FindObject(source2, ObjectKind::Region);
  if (target == nullptr || first == nullptr || second == nullptr) {
    Log().warn("CombineRgn: a handle is not a region");
    return RGN_ERROR;
  }
  cairo_region_t* result = cairo_region_copy(first->region);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case RGN_AND: status = cairo_region_intersect(result, second->region); break;
    case RGN_OR: status = cairo_region_union(result, second->region); break;
    case RGN_XOR: status = cairo_region_xor(result, second->region); break;
    case RGN_DIFF: status = cairo_region_subtract(result, second->region); break;
    case RGN_COPY: break;
    default:
      cairo_region_destroy(result);
      Log().warn("CombineRgn: mode {} is not defined", mode);
      return RGN_ERROR;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(result);
    return RGN_ERROR;
  }
  // The old region can go only now, since dest may be the same handle as source1 or source2 and
  // was then an operand above. The target takes over `result`.
  cairo_region_destroy(target->region);
  target->region = result;
  return RegionType(result);
}

// Right and bottom edges are outside: a region made from (0, 0, 10, 10) contains (9, 9) but not
// (10, 10).
extern "C" BOOL PtInRegion(HRGN region, int x, int y) {
  auto object = FindObject(region, ObjectKind::Region);
  return object != nullptr && cairo_region_contains_point(object->region, x, y) ? TRUE : FALSE;
}

extern "C" int GetRgnBox(HRGN region, RECT* box) {
  auto object = FindObject(region, ObjectKind::Region);
  if (object == nullptr || box == nullptr) return RGN_ERROR;
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(object->region, &extents);
  *box = RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
  return RegionType(object->region);
}

extern "C" int SelectClipRgn(HDC dc, HRGN region) {
  auto access = AccessDc(dc, "SelectClipRgn");
  if (!access) return RGN_ERROR;
  // Null is a valid argument that takes the clip away, while a handle that is not a region is an
  // error and leaves the present clip in place.
  if (region == nullptr) {
    access->state->SetClip(nullptr);
    return SIMPLEREGION;
  }
  auto object = FindObject(region, ObjectKind::Region);
  if (object == nullptr) {
    Log().warn("SelectClipRgn: {} is not a region", static_cast<const void*>(region));
    return RGN_ERROR;
  }
  access->state->SetClip(object->region);
  // The type describes the region passed in, not what is left of it on the DC's surface.
  return RegionType(object->region);
}
