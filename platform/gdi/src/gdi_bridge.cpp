// Hands the window manager and the COM runtime the GDI functions they need
// but cannot link (winsim/internal/gdi_bridge.h): the icon copies of
// CreateIconIndirect, the clipboard's CF_BITMAP and the OLE picture's owned
// bitmap.
#include <cstring>

#include "gdi_objects.h"
#include "winsim/internal/gdi_bridge.h"

namespace winsim::gdi {
namespace {

HBITMAP CopyBitmap(HBITMAP bitmap) {
  const auto source = FindObject(bitmap, ObjectKind::Bitmap);
  if (source == nullptr) return nullptr;
  const BitmapPixels& from = source->bitmap;
  auto made = NewBitmap(from.width, from.height, from.bpp, from.topDown);
  if (made == nullptr) return nullptr;
  std::memcpy(made->bitmap.bytes.get(), from.bytes.get(), from.stride * static_cast<std::size_t>(from.height));
  return static_cast<HBITMAP>(InsertObject(std::move(made)));
}

const bool g_registered = [] {
  internal::SetGdiBridge({&CopyBitmap, &DeleteObject, &GetObjectType});
  return true;
}();

}  // namespace
}  // namespace winsim::gdi
