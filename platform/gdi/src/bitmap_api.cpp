// Bitmaps: compatible bitmaps, DIB sections and copying rows in and out.
#include <algorithm>
#include <cstring>

#include "dc_state.h"
#include "entry_log.h"
#include "gdi_log.h"
#include "gdi_objects.h"

using namespace winsim::gdi;

namespace {

// Makes bitmaps and copies pixel rows between them and the caller's memory. The three creators
// build an object with NewBitmap, fill it or hand out its pixels while they still hold it, and get
// a handle through Insert, which turns a null object into a null handle. GetDIBits and SetDIBits
// go the other way: they find the object by handle, check the caller's header with ReadLayout and
// pass row after row to CopyRow. Both use the same scan-line arithmetic, so a change to one must
// be made in the other.
HBITMAP Insert(std::shared_ptr<GdiObject> object) {
  return object == nullptr ? nullptr : static_cast<HBITMAP>(InsertObject(std::move(object)));
}

// The caller's row layout from a BITMAPINFO: 24 or 32 bits, BI_RGB.
struct CallerRows {
  int width;
  int height;
  int bpp;
  // Holds the sign of biHeight, since height itself is stored as a positive number.
  bool topDown;
  std::size_t stride;
};

// Fills `rows` only when it returns true. Width and height are then positive, and the size
// arithmetic of the callers relies on that.
bool ReadLayout(const BITMAPINFO* info, const char* caller, CallerRows& rows) {
  if (info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    Log().warn("{}: no BITMAPINFOHEADER", caller);
    return false;
  }
  const auto& header = info->bmiHeader;
  // INT32_MIN is refused because it has no positive counterpart, so the negation below would
  // overflow.
  if ((header.biBitCount != 24 && header.biBitCount != 32) || header.biCompression != BI_RGB || header.biWidth <= 0 ||
      header.biHeight == 0 || header.biHeight == INT32_MIN) {
    Log().warn("{}: {}-bit, compression {}, {}x{} is not modelled", caller, header.biBitCount, header.biCompression,
               header.biWidth, header.biHeight);
    return false;
  }
  rows.width = header.biWidth;
  rows.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  rows.bpp = header.biBitCount;
  rows.topDown = header.biHeight < 0;
  // Rows are padded to a multiple of 4 bytes. A 24-bit row of 5 pixels takes 15 bytes: 15 + 3 =
  // 18, rounded down to 16.
  rows.stride = (static_cast<std::size_t>(rows.width) * (rows.bpp / 8) + 3) & ~std::size_t{3};
  return true;
}

// Copies one row between layouts of 24 or 32 bits; a 24-bit source becomes
// opaque 32-bit pixels.
void CopyRow(const std::uint8_t* from, int fromBpp, std::uint8_t* to, int toBpp, int width) {
  // Equal depths keep the alpha byte as it is. Only pixel bytes are copied, not the padding,
  // because the two strides may differ.
  if (fromBpp == toBpp) {
    std::memcpy(to, from, static_cast<std::size_t>(width) * (fromBpp / 8));
    return;
  }
  for (int x = 0; x < width; ++x) {
    const std::uint8_t* s = from + x * (fromBpp / 8);
    std::uint8_t* d = to + x * (toBpp / 8);
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    // A 24-bit target has no fourth byte, so writing one at the last pixel would run past the
    // row's pixels.
    if (toBpp == 32) d[3] = 255;
  }
}

}  // namespace

// The DC is only checked for being valid; the bitmap is 32-bit and top-down whatever the DC draws
// on.
extern "C" HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!AccessDc(dc, "CreateCompatibleBitmap")) return nullptr;
  return Insert(NewBitmap(width, height, 32, true));
}

extern "C" HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // One-bit input is accepted, but the bitmap made from it is stored with 32 bits.
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    Log().warn("CreateBitmap: {} planes of {} bits are not modelled", planes, bitsPerPixel);
    return nullptr;
  }
  auto object = NewBitmap(width, height, 32, true);
  if (object == nullptr) return nullptr;
  if (bits != nullptr) {
    const auto* source = static_cast<const std::uint8_t*>(bits);
    const PixelView view = object->bitmap.View();
    if (bitsPerPixel == 32) {
      // 32-bit source rows follow each other without padding, while the target row is located
      // through the view.
      for (int y = 0; y < height; ++y) std::memcpy(view.Row(y), source + static_cast<std::size_t>(y) * width * 4, width * 4);
    } else {
      // Monochrome rows are WORD-aligned; a set bit is white.
      const std::size_t monoStride = ((static_cast<std::size_t>(width) + 15) / 16) * 2;
      // A width of 17 gives (17 + 15) / 16 = 2 words, so each source row takes 4 bytes.
      for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(view.Row(y));
        for (int x = 0; x < width; ++x) {
          // The highest bit is the leftmost pixel: x = 10 reads byte 1 with the mask 0x80 >> 2 =
          // 0x20.
          const bool set = (source[y * monoStride + x / 8] & (0x80 >> (x % 8))) != 0;
          row[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
        }
      }
    }
  }
  return Insert(std::move(object));
}

extern "C" HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset) {
  // Cleared outside the logged body, so the caller sees null bits after a failure of any kind, a
  // planned one included.
  if (bits != nullptr) *bits = nullptr;
  return LoggedHandleEntry("CreateDIBSection", [&]() -> HBITMAP {
    CallerRows rows{};
    if (!ReadLayout(info, "CreateDIBSection", rows)) return nullptr;
    if (usage != DIB_RGB_COLORS || section != nullptr) {
      Log().warn("CreateDIBSection: palettes and file mappings are not modelled");
      return nullptr;
    }
    auto object = NewBitmap(rows.width, rows.height, rows.bpp, rows.topDown);
    if (object == nullptr) return nullptr;
    if (bits != nullptr) *bits = object->bitmap.Bits();
    return Insert(std::move(object));
  });
}

extern "C" int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  auto object = FindObject(bitmap, ObjectKind::Bitmap);
  if (object == nullptr || info == nullptr) {
    Log().warn("GetDIBits: {} is not a bitmap", static_cast<const void*>(bitmap));
    return 0;
  }
  const BitmapPixels& pixels = object->bitmap;
  if (bits == nullptr) {
    // Asked for the bitmap's format only.
    auto& header = info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = pixels.width;
    // A negative height tells the caller that the rows run from the top down.
    header.biHeight = pixels.topDown ? -pixels.height : pixels.height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(pixels.bpp);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixels.stride * pixels.height);
    return pixels.height;
  }
  CallerRows rows{};
  if (!ReadLayout(info, "GetDIBits", rows)) return 0;
  // Widths must match because rows are not scaled; heights may differ. The check on `start` also
  // keeps the unsigned subtraction below from wrapping.
  if (rows.width != pixels.width || start >= static_cast<UINT>(rows.height)) return 0;
  const PixelView view = pixels.View();
  // With a height of 100, start 90 and 20 lines asked for, 10 are handled.
  const int count = static_cast<int>(std::min<UINT>(lines, rows.height - start));
  auto* out = static_cast<std::uint8_t*>(bits);
  for (int i = 0; i < count; ++i) {
    // Scan line n of the caller's buffer: counted from the bottom when bottom-up.
    const int scan = static_cast<int>(start) + i;
    const int y = rows.topDown ? scan : rows.height - 1 - scan;
    // The caller's height may exceed the bitmap's. Such a row is left untouched in the buffer but
    // still counts in the result.
    if (y >= pixels.height) continue;
    // The buffer is indexed by `i`, not by `scan`, so it starts with the first line asked for.
    CopyRow(view.Row(y), pixels.bpp, out + static_cast<std::size_t>(i) * rows.stride, rows.bpp, rows.width);
  }
  return count;
}

extern "C" int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                         UINT usage) {
  auto object = FindObject(bitmap, ObjectKind::Bitmap);
  CallerRows rows{};
  // ReadLayout comes last, so a bad handle or null bits return 0 without its warning.
  if (object == nullptr || bits == nullptr || !ReadLayout(info, "SetDIBits", rows)) return 0;
  const BitmapPixels& pixels = object->bitmap;
  if (rows.width != pixels.width || start >= static_cast<UINT>(rows.height)) return 0;
  const PixelView view = pixels.View();
  const int count = static_cast<int>(std::min<UINT>(lines, rows.height - start));
  const auto* in = static_cast<const std::uint8_t*>(bits);
  for (int i = 0; i < count; ++i) {
    const int scan = static_cast<int>(start) + i;
    const int y = rows.topDown ? scan : rows.height - 1 - scan;
    if (y >= pixels.height) continue;
    CopyRow(in + static_cast<std::size_t>(i) * rows.stride, rows.bpp, view.Row(y), pixels.bpp, rows.width);
  }
  return count;
}
