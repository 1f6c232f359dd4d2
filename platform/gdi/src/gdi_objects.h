// The GDI object table: bitmaps, brushes, pens, fonts and regions behind
// their handles. A handle is checked against the table before use; stock
// objects live for the process and are never deleted.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gdi/gdi.h"
#include "pixel_view.h"

namespace winsim::gdi {

enum class ObjectKind { Bitmap, Brush, Pen, Font, Region };

struct BitmapPixels {
  int width = 0;
  int height = 0;
  int bpp = 32;
  bool topDown = true;
  std::size_t stride = 0;  // bytes per row, a multiple of 4
  std::unique_ptr<std::uint8_t[]> bytes;
  HDC selectedInto = nullptr;

  // Rows as GDI lays them out; the view's top is the top row.
  PixelView View() const;
  std::uint8_t* Bits() const { return bytes.get(); }  // the lowest address, as CreateDIBSection gives
};

struct GdiObject {
  ObjectKind kind = ObjectKind::Brush;
  bool stock = false;
  BitmapPixels bitmap;
  COLORREF colour = 0;
  bool hollow = false;  // NULL_BRUSH, PS_NULL
  int penWidth = 1;
  LOGFONTW font{};
  cairo_region_t* region = nullptr;

  ~GdiObject();
};

// The biggest picture a bitmap may hold: pictures come from documents and
// servers, and a forged header must not make us reserve gigabytes.
constexpr int kMaxDimension = 16384;
constexpr std::size_t kMaxBitmapBytes = std::size_t{256} << 20;
// Zeroed pixels for a width x height bitmap of bpp bits; null (and a log line)
// for sizes out of range or memory not to be had.
std::shared_ptr<GdiObject> NewBitmap(int width, int height, int bpp, bool topDown);

HGDIOBJ InsertObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle, ObjectKind kind);
bool RemoveObject(HGDIOBJ handle);
std::size_t LiveObjectCount();
std::size_t FontsCreated();
void CountFontCreated();

// The 1x1 bitmap a new memory DC holds.
HBITMAP StockBitmap();

}  // namespace winsim::gdi
