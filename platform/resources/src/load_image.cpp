// LoadImageW and LoadBitmapW for bitmaps: a module's bitmap resource (a
// BITMAPINFOHEADER followed by the rows) or a .bmp file, made into a DIB
// section of the same depth and row order.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "gdi/gdi.h"
#include "entry_log.h"
#include "log.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "winsim/machine.h"

namespace {

using winsim::resources::Log;

constexpr std::size_t kFileHeaderSize = 14;
constexpr LONG kLargestSide = 32767;

// A DIB section from packed-DIB bytes (header and rows); 24- and 32-bit
// uncompressed pictures, the kinds our resources and files hold.
HBITMAP BitmapFromPackedDib(const unsigned char* bytes, std::size_t size, const char* what) {
  BITMAPINFOHEADER header{};
  if (size < sizeof header) {
    Log().error("LoadImageW: {} is too short for a bitmap", what);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::memcpy(&header, bytes, sizeof header);
  const LONG height = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
  if (header.biSize < sizeof header || (header.biBitCount != 24 && header.biBitCount != 32) ||
      header.biCompression != BI_RGB || header.biWidth <= 0 || header.biWidth > kLargestSide || height == 0 ||
      height > kLargestSide || header.biSize > size) {
    Log().error("LoadImageW: {}: only uncompressed 24- and 32-bit bitmaps of sensible size are modelled", what);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const std::size_t stride = ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  const std::size_t rowsBytes = stride * static_cast<std::size_t>(height);
  if (size - header.biSize < rowsBytes) {
    Log().error("LoadImageW: {} holds fewer rows than its header says", what);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader = header;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biSizeImage = 0;
  info.bmiHeader.biClrUsed = 0;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Same depth and row order: the rows copy as they stand.
  std::memcpy(bits, bytes + header.biSize, rowsBytes);
  return bitmap;
}

HBITMAP BitmapFromResource(HINSTANCE instance, LPCWSTR name) {
  HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
  if (resource == nullptr) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, resource)));
  if (bytes == nullptr) return nullptr;
  return BitmapFromPackedDib(bytes, SizeofResource(instance, resource), "the bitmap resource");
}

HBITMAP BitmapFromFile(LPCWSTR path) {
  std::ifstream in(winsim::ToHostPath(std::u16string_view(path)), std::ios::binary);
  if (!in) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() <= kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
    Log().error("LoadImageW: {} is not a BMP file", winsim::Utf16ToUtf8(path));
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return BitmapFromPackedDib(bytes.data() + kFileHeaderSize, bytes.size() - kFileHeaderSize, "the BMP file");
}

}  // namespace

namespace {

HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  constexpr UINT kModelled = LR_DEFAULTCOLOR | LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_LOADMAP3DCOLORS |
                             LR_CREATEDIBSECTION;
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (type != IMAGE_BITMAP) {
    Log().error("LoadImageW: image type {} is not modelled (bitmaps only)", type);
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if ((flags & ~kModelled) != 0) {
    Log().error("LoadImageW: flags {:#x} are not modelled", flags & ~kModelled);
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // The system's three-dimensional colours are the classic greys the
  // artwork already uses, so LR_LOADMAP3DCOLORS changes no pixel here.
  HBITMAP bitmap = (flags & LR_LOADFROMFILE) != 0 ? BitmapFromFile(name) : BitmapFromResource(instance, name);
  if (bitmap == nullptr || (width == 0 && height == 0)) return bitmap;
  BITMAP shape{};
  GetObjectW(bitmap, sizeof shape, &shape);
  if ((width != 0 && width != shape.bmWidth) || (height != 0 && height != shape.bmHeight)) {
    Log().error("LoadImageW: stretching a bitmap to {}x{} is not modelled", width, height);
    DeleteObject(bitmap);
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return bitmap;
}

}  // namespace

extern "C" HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  return winsim::resources::LoggedEntry("LoadImageW", name, [&] { return LoadImage(instance, name, type, width, height, flags); });
}

extern "C" HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  return winsim::resources::LoggedEntry("LoadBitmapW", name, [&]() -> HBITMAP {
    if (instance == nullptr) {
      // System bitmaps (OBM_...) are not modelled.
      Log().error("LoadBitmapW: system bitmaps are not modelled");
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
    return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  });
}
