// The placement cursor: the seal picture stretched to the cursor's size, its
// transparent colour cut out through the mask. Made as an icon, so the hot
// spot is the centre and the seal sits centred on the pointer.
#include <vector>

#include <common/bitmap/BitmapPixels.h>
#include <gdi/gdi.h>
#include <win32/cursor.h>

#include "ui/image/WLImageUtility.h"

namespace {

constexpr int kLargestCursorSide = 1024;

HBITMAP NewColourBitmap(int width, int height, std::uint32_t*& bits) {
  const BITMAPINFO info = TopDown32BitInfo(width, height);
  void* raw = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
  bits = static_cast<std::uint32_t*>(raw);
  return bits != nullptr ? bitmap : nullptr;
}

}  // namespace

CursorBitmaps WLImageUtility::BuildCursorBitmaps(HBITMAP bitmap, int width, int height, COLORREF transparent) const {
  CursorBitmaps made;
  if (bitmap == nullptr || width <= 0 || height <= 0 || width > kLargestCursorSide || height > kLargestCursorSide)
    return made;
  const std::optional<BitmapPixels> read = ReadBitmapPixels(bitmap);
  if (!read) return made;
  const int sourceWidth = read->width;
  const int sourceHeight = read->height;
  const std::vector<std::uint32_t>& source = read->pixels;

  std::uint32_t* colour = nullptr;
  HBITMAP colourBitmap = NewColourBitmap(width, height, colour);
  if (colourBitmap == nullptr) return made;
  // Monochrome rows are padded to 16 bits; a set bit marks a see-through pixel.
  const int maskStride = ((width + 15) / 16) * 2;
  std::vector<BYTE> mask(static_cast<std::size_t>(maskStride) * height, 0);
  const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(transparent)) << 16) |
                            (static_cast<std::uint32_t>(GetGValue(transparent)) << 8) | GetBValue(transparent);
  for (int y = 0; y < height; ++y) {
    // Stretched by nearest pixel, as StretchBlt copies colour pictures.
    const int sy = static_cast<int>(static_cast<long long>(y) * sourceHeight / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * sourceWidth / width);
      const std::uint32_t pixel = source[static_cast<std::size_t>(sy) * sourceWidth + sx];
      std::uint32_t& out = colour[static_cast<std::size_t>(y) * width + x];
      if ((pixel & 0x00FFFFFFu) == key) {
        mask[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
        out = 0;
      } else {
        out = pixel;
      }
    }
  }
  HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, mask.data());
  if (maskBitmap == nullptr) {
    DeleteObject(colourBitmap);
    return made;
  }
  made.mask = maskBitmap;
  made.colour = colourBitmap;
  return made;
}

HICON WLImageUtility::CreateCursorFromBitmap(HBITMAP bitmap, int width, int height, COLORREF transparent) const {
  const CursorBitmaps parts = BuildCursorBitmaps(bitmap, width, height, transparent);
  if (parts.mask == nullptr) return nullptr;
  ICONINFO info{};
  info.fIcon = TRUE;  // an icon's hot spot is its centre
  info.hbmMask = parts.mask;
  info.hbmColor = parts.colour;
  HICON icon = CreateIconIndirect(&info);
  // The icon keeps copies; the parts are ours to delete.
  DeleteObject(parts.mask);
  DeleteObject(parts.colour);
  return icon;
}
