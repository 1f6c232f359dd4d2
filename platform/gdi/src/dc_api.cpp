// Device contexts and object selection.
#include <array>
#include <cstring>

#include "dc_state.h"
#include "entry_log.h"
#include "gdi_log.h"
#include "gdi_objects.h"

using namespace winsim::gdi;
using winsim::internal::DcKind;

namespace {

// Manages device contexts and the objects selected into them. A memory DC starts with the stock
// bitmap, SelectObject swaps objects and returns the previous one, and DeleteDC ends the DC.
// Bitmaps also record the DC that holds them in `selectedInto`: SelectObject sets and clears this
// mark, DeleteDC clears it, and DeleteObject refuses a bitmap that still has it. A caller
// therefore selects the old bitmap back, or deletes the DC, before deleting its own. Brush, pen
// and font stay null in a DC until first selected, and the stock objects made here stand in for
// them.
std::shared_ptr<GdiObject> MakeStock(int index) {
  auto object = std::make_shared<GdiObject>();
  object->stock = true;
  switch (index) {
    // The brush cases set no kind; they rely on the one a new GdiObject starts with.
    case WHITE_BRUSH: object->colour = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: object->colour = RGB(192, 192, 192); break;
    case GRAY_BRUSH: object->colour = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: object->colour = RGB(64, 64, 64); break;
    case BLACK_BRUSH: object->colour = RGB(0, 0, 0); break;
    // A hollow object is told apart by this flag, not by its colour.
    case NULL_BRUSH: object->hollow = true; break;
    case WHITE_PEN: object->kind = ObjectKind::Pen; object->colour = RGB(255, 255, 255); break;
    case BLACK_PEN: object->kind = ObjectKind::Pen; break;
    case NULL_PEN: object->kind = ObjectKind::Pen; object->hollow = true; break;
    case DEFAULT_GUI_FONT:
      object->kind = ObjectKind::Font;
      // A negative height asks for the character height, without the internal leading of the cell.
      object->font.lfHeight = -12;
      object->font.lfWeight = FW_NORMAL;
      object->font.lfCharSet = DEFAULT_CHARSET;
      // The size of the literal includes its terminating zero, so the face name is copied as a
      // complete string.
      std::memcpy(object->font.lfFaceName, u"宋体", sizeof(u"宋体"));
      break;
    default: return nullptr;
  }
  return object;
}

}  // namespace

extern "C" HGDIOBJ GetStockObject(int index) {
  // Built once, on the first call, so repeated calls return the same handle and callers may
  // compare handles. Indexes that MakeStock does not know stay null in the table.
  static const auto stock = [] {
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> handles{};
    for (int i = 0; i <= DEFAULT_GUI_FONT; ++i) {
      if (auto object = MakeStock(i)) handles[i] = InsertObject(std::move(object));
    }
    return handles;
  }();
  // The range is tested before the table is indexed, so a bad index ends in the warning.
  if (index < 0 || index > DEFAULT_GUI_FONT || stock[index] == nullptr) {
    Log().warn("GetStockObject: stock object {} is not modelled", index);
    return nullptr;
  }
  return stock[index];
}

extern "C" HDC CreateCompatibleDC(HDC dc) {
  return LoggedHandleEntry("CreateCompatibleDC", [&]() -> HDC {
    // A null DC is allowed and means the screen; another handle must name a usable DC, though
    // nothing is copied from it.
    if (dc != nullptr && !AccessDc(dc, "CreateCompatibleDC")) return nullptr;
    auto state = std::make_shared<DcState>();
    // Gives the first SelectObject of a bitmap a previous handle to return, which the caller later
    // selects back.
    state->bitmap = StockBitmap();
    return winsim::internal::RegisterDc(DcKind::Memory, nullptr, std::move(state));
  });
}

extern "C" BOOL DeleteDC(HDC dc) {
  auto access = AccessDc(dc, "DeleteDC");
  if (!access) return FALSE;
  if (access->kind != DcKind::Memory) {
    Log().warn("DeleteDC: {} came from GetDC; ReleaseDC it", static_cast<const void*>(dc));
    return FALSE;
  }
  // Frees the bitmap from the DC; with the mark left in place, DeleteObject would go on refusing
  // it.
  if (auto bitmap = FindObject(access->state->bitmap, ObjectKind::Bitmap)) bitmap->bitmap.selectedInto = nullptr;
  return winsim::internal::UnregisterDc(dc) ? TRUE : FALSE;
}

// Works out the object's kind from the handle and returns what it replaced. Null means that
// nothing was changed.
extern "C" HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  auto access = AccessDc(dc, "SelectObject");
  if (!access) return nullptr;
  auto object = FindObject(handle);
  if (object == nullptr) {
    Log().warn("SelectObject: {} is not a GDI object", handle);
    return nullptr;
  }
  DcState& state = *access->state;
  switch (object->kind) {
    case ObjectKind::Bitmap: {
      if (access->kind != DcKind::Memory) {
        Log().warn("SelectObject: a bitmap goes into memory DCs only");
        return nullptr;
      }
      // A bitmap can be in one DC at a time. Selecting it again into the same DC is fine, and the
      // stock bitmap is exempt because new memory DCs share it.
      if (object->bitmap.selectedInto != nullptr && object->bitmap.selectedInto != dc && !object->stock) {
        Log().warn("SelectObject: the bitmap is selected into another DC");
        return nullptr;
      }
      const HBITMAP previous = state.bitmap;
      // The old mark must be cleared before the new one is set. When a bitmap is selected again
      // into its own DC, both are the same object, and the reverse order would leave it unmarked.
      if (auto old = FindObject(previous, ObjectKind::Bitmap)) old->bitmap.selectedInto = nullptr;
      if (!object->stock) object->bitmap.selectedInto = dc;
      state.bitmap = static_cast<HBITMAP>(handle);
      return previous;
    }
    case ObjectKind::Brush: {
      // A DC that has had no brush selected reports the white stock brush, so the caller has a
      // real handle to put back.
      HGDIOBJ previous = state.brush != nullptr ? state.brush : GetStockObject(WHITE_BRUSH);
      state.brush = static_cast<HBRUSH>(handle);
      return previous;
    }
    case ObjectKind::Pen: {
      HGDIOBJ previous = state.pen != nullptr ? state.pen : GetStockObject(BLACK_PEN);
      state.pen = static_cast<HPEN>(handle);
      return previous;
    }
    case ObjectKind::Font: {
      HGDIOBJ previous = state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT);
      state.font = static_cast<HFONT>(handle);
      return previous;
    }
    case ObjectKind::Region: {
      // Selecting a region sets the clip. The result is the region's complexity cast to a handle,
      // not a previous object, so it must not be selected back.
      state.SetClip(object->region);
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(
          cairo_region_is_empty(object->region) ? NULLREGION
          : cairo_region_num_rectangles(object->region) == 1 ? SIMPLEREGION
                                                              : COMPLEXREGION));
    }
  }
  return nullptr;
}

extern "C" HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  auto access = AccessDc(dc, "GetCurrentObject");
  if (!access) return nullptr;
  const DcState& state = *access->state;
  switch (type) {
    case OBJ_BITMAP: return state.bitmap;
    // The defaults match those in SelectObject, so both functions name the same object for an
    // untouched DC.
    case OBJ_BRUSH: return state.brush != nullptr ? state.brush : GetStockObject(WHITE_BRUSH);
    case OBJ_PEN: return state.pen != nullptr ? state.pen : GetStockObject(BLACK_PEN);
    case OBJ_FONT: return state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT);
    default: Log().warn("GetCurrentObject: type {} is not modelled", type); return nullptr;
  }
}

extern "C" BOOL DeleteObject(HGDIOBJ handle) {
  auto object = FindObject(handle);
  if (object == nullptr) {
    Log().warn("DeleteObject: {} is not a GDI object", handle);
    return FALSE;
  }
  if (object->stock) return TRUE;  // deleting a stock object is harmless
  // Deleting it now would leave the DC with a handle to a bitmap that no longer exists.
  if (object->kind == ObjectKind::Bitmap && object->bitmap.selectedInto != nullptr) {
    Log().warn("DeleteObject: the bitmap is still selected into a DC");
    return FALSE;
  }
  return RemoveObject(handle) ? TRUE : FALSE;
}

extern "C" DWORD GetObjectType(HGDIOBJ handle) {
  // DCs are looked up apart from the objects and come first; a handle that is neither gives 0
  // without a warning.
  if (auto access = winsim::internal::FindDc(static_cast<HDC>(handle))) {
    return access->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  auto object = FindObject(handle);
  if (object == nullptr) return 0;
  switch (object->kind) {
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Region: return OBJ_REGION;
  }
  return 0;
}

// Follows one pattern for each kind: a null `out` asks for the size needed, a buffer that is too
// small gets 0 and no partial data, and otherwise the structure is copied and its size returned.
extern "C" int GetObjectW(HGDIOBJ handle, int bytes, LPVOID out) {
  auto object = FindObject(handle);
  if (object == nullptr) {
    Log().warn("GetObjectW: {} is not a GDI object", handle);
    return 0;
  }
  switch (object->kind) {
    case ObjectKind::Bitmap: {
      if (out == nullptr) return sizeof(BITMAP);
      if (bytes < static_cast<int>(sizeof(BITMAP))) return 0;
      const BitmapPixels& pixels = object->bitmap;
      BITMAP info{};
      info.bmWidth = pixels.width;
      info.bmHeight = pixels.height;
      info.bmWidthBytes = static_cast<LONG>(pixels.stride);
      info.bmPlanes = 1;
      info.bmBitsPixel = static_cast<WORD>(pixels.bpp);
      // Hands out the bitmap's own pixels, so the pointer is good only until the bitmap is
      // deleted.
      info.bmBits = pixels.Bits();
      std::memcpy(out, &info, sizeof info);
      return sizeof(BITMAP);
    }
    case ObjectKind::Font: {
      if (out == nullptr) return sizeof(LOGFONTW);
      if (bytes < static_cast<int>(sizeof(LOGFONTW))) return 0;
      std::memcpy(out, &object->font, sizeof(LOGFONTW));
      return sizeof(LOGFONTW);
    }
    case ObjectKind::Brush: {
      if (out == nullptr) return sizeof(LOGBRUSH);
      if (bytes < static_cast<int>(sizeof(LOGBRUSH))) return 0;
      // The style is 1 for a hollow brush and 0 for a solid one; the hatch field stays 0.
      LOGBRUSH brush{object->hollow ? 1u : 0u, object->colour, 0};
      std::memcpy(out, &brush, sizeof brush);
      return sizeof(LOGBRUSH);
    }
    default: Log().warn("GetObjectW: this object kind is not modelled"); return 0;
  }
}
