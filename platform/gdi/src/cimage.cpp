// CImage over our DIB sections. Like ATL's class, a loaded picture with
// transparency becomes a 32-bit image with straight (not premultiplied)
// alpha and the alpha flag set; callers premultiply before blending.
#include "atlimage/CImage.h"

#include <cstring>
#include <string>

#include "entry_log.h"
#include "gdi_log.h"
#include "gdi_objects.h"
#include "picture_codec.h"

using namespace winsim::gdi;

namespace {

// CImage answers an HRESULT; a planned fault answers the code.
template <typename Body>
HRESULT LoggedComEntry(const char* function, Body body) {
  // The first adapter turns a planned fault's code into the result; the second tells the log
  // whether a result counts as success.
  return LoggedEntry(
      function, body, [](long code) { return static_cast<HRESULT>(code); },
      [](HRESULT result) { return SUCCEEDED(result); });
}

// The positive height makes a bottom-up section, as usual for a DIB. The returned bits pointer is
// dropped because Adopt reads the address of the top row from the bitmap object.
HBITMAP NewSection(int width, int height, int bpp) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The format GDI+ picks for a file name: by its extension.
const GUID* FormatOfExtension(LPCWSTR path) {
  // Building the string reads through the pointer, so `path` must not be null; Save checks it
  // beforehand.
  std::u16string name(path);
  const std::size_t dot = name.rfind(u'.');
  // A separator after the last dot means that the dot belongs to a folder: `pics.old\photo` has no
  // extension.
  if (dot == std::u16string::npos || name.find_first_of(u"\\/", dot) != std::u16string::npos) return nullptr;
  std::u16string ending = name.substr(dot + 1);
  // Lowers ASCII letters only, which is enough for the endings below and does not depend on the
  // locale.
  for (char16_t& c : ending) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  if (ending == u"png") return &Gdiplus::ImageFormatPNG;
  if (ending == u"bmp" || ending == u"dib" || ending == u"rle") return &Gdiplus::ImageFormatBMP;
  if (ending == u"jpg" || ending == u"jpeg" || ending == u"jpe" || ending == u"jfif") return &Gdiplus::ImageFormatJPEG;
  return nullptr;
}

}  // namespace

// The image owns its bitmap, so one that must outlive it has to be taken out with Detach first.
CImage::~CImage() { Destroy(); }

// Caches the bitmap's geometry so that pixel access needs no handle lookup. The handle must name a
// live bitmap, because the lookup is not checked here: Create passes one it has just made, and
// Attach checks first. `hasAlpha_` is left to the caller.
void CImage::Adopt(HBITMAP bitmap) noexcept {
  auto object = FindObject(bitmap, ObjectKind::Bitmap);
  bitmap_ = bitmap;
  const PixelView view = object->bitmap.View();
  // This address belongs to the bitmap object and is good only as long as that bitmap exists.
  top_ = view.top;
  width_ = view.width;
  height_ = view.height;
  // Kept signed, because rows stored bottom-up are walked with a negative step.
  pitch_ = static_cast<int>(view.pitch);
  bpp_ = view.bpp;
}

BOOL CImage::Create(int width, int height, int bpp, DWORD flags) noexcept {
  // The old image goes first, so it is lost even if the new one cannot be made.
  Destroy();
  if (bpp != 24 && bpp != 32) {
    Log().warn("CImage::Create: {}-bit images are not modelled", bpp);
    return FALSE;
  }
  HBITMAP bitmap = NewSection(width, height, bpp);
  if (bitmap == nullptr) return FALSE;
  Adopt(bitmap);
  // The flag counts only for 32 bits; a 24-bit pixel has no room for alpha.
  hasAlpha_ = bpp == 32 && (flags & createAlphaChannel) != 0;
  return TRUE;
}

void CImage::Destroy() noexcept {
  if (bitmap_ == nullptr) return;
  // The DC has to go before the bitmap, because DeleteObject refuses a bitmap that is still
  // selected.
  if (dc_ != nullptr) {
    Log().warn("CImage::Destroy: the image's DC was not released");
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
    dcUses_ = 0;
  }
  // Detach clears the cached fields and yields the handle, so nothing here still points at the
  // deleted pixels.
  DeleteObject(Detach());
}

// Takes over the handle: a later Destroy deletes it. The orientation argument is not used, since
// Adopt learns the row order from the bitmap itself. The previous image is destroyed even when the
// new handle is refused.
void CImage::Attach(HBITMAP bitmap, DIBOrientation) noexcept {
  Destroy();
  if (FindObject(bitmap, ObjectKind::Bitmap) == nullptr) {
    Log().warn("CImage::Attach: {} is not a bitmap", static_cast<const void*>(bitmap));
    return;
  }
  Adopt(bitmap);
  // A bitmap does not say whether its fourth byte is alpha, so Draw copies an attached image
  // instead of blending it.
  hasAlpha_ = false;
}

// Passes ownership to the caller, who must delete the bitmap. An empty image yields null.
HBITMAP CImage::Detach() noexcept {
  HBITMAP bitmap = bitmap_;
  bitmap_ = nullptr;
  top_ = nullptr;
  width_ = height_ = pitch_ = bpp_ = 0;
  hasAlpha_ = false;
  return bitmap;
}

HRESULT CImage::Load(IStream* stream) noexcept {
  const auto body = [&]() -> HRESULT {
    // The old picture is dropped before reading, so a failed load leaves the image empty.
    Destroy();
    const auto bytes = ReadStream(stream);
    if (!bytes) return E_FAIL;
    // Straight pixels from the decoder, as ATL hands them out: a translucent
    // pixel keeps its exact colour.
    const auto picture = DecodePicture(bytes->data(), bytes->size(), PixelForm::Straight);
    if (!picture) return E_FAIL;
    // Pictures without alpha get 24 bits, which later makes Draw copy them and Save ignore alpha.
    const int bpp = picture->hasAlpha ? 32 : 24;
    if (!Create(picture->width, picture->height, bpp, picture->hasAlpha ? createAlphaChannel : 0)) return E_OUTOFMEMORY;
    for (int y = 0; y < height_; ++y) {
      // The decoder's rows are packed, while the image's rows are reached through the signed
      // pitch, so each side computes its own row start.
      BYTE* row = top_ + static_cast<std::ptrdiff_t>(y) * pitch_;
      const std::uint32_t* source = picture->pixels.data() + static_cast<std::size_t>(y) * width_;
      for (int x = 0; x < width_; ++x) {
        const std::uint32_t pixel = source[x];
        BYTE* p = row + (bpp / 8) * x;
        // The pixel is split from its low byte up: 0x80FF4020 is stored as 20, 40, FF, 80, that is
        // blue, green, red and alpha.
        p[0] = static_cast<BYTE>(pixel);
        p[1] = static_cast<BYTE>(pixel >> 8);
        p[2] = static_cast<BYTE>(pixel >> 16);
        if (bpp == 32) p[3] = static_cast<BYTE>(pixel >> 24);
      }
    }
    return S_OK;
  };
  return LoggedComEntry("CImage::Load", body);
}

HRESULT CImage::Load(LPCWSTR path) noexcept {
  const auto body = [&]() -> HRESULT {
    Destroy();
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return E_FAIL;
    IStream* stream = nullptr;
    // TRUE makes the stream free its memory block on the last Release.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return E_OUTOFMEMORY;
    HRESULT result = E_FAIL;
    if (WriteStream(stream, *bytes)) {
      // Writing left the position at the end, so without going back the decoder would find no
      // bytes.
      LARGE_INTEGER start{0};
      stream->Seek(start, STREAM_SEEK_SET, nullptr);
      result = Load(stream);
    }
    // Reached whether or not the write and the load succeeded, so the stream does not leak.
    stream->Release();
    return result;
  };
  return LoggedComEntry("CImage::Load", body);
}

HRESULT CImage::Save(IStream* stream, REFGUID fileType) const noexcept {
  const auto body = [&]() -> HRESULT {
    if (IsNull() || stream == nullptr) return E_FAIL;
    PixelView view{top_, pitch_, width_, height_, bpp_};
    std::vector<std::uint8_t> bytes;
    // Alpha is encoded only when the image is flagged for it; otherwise the fourth byte of a
    // 32-bit image may hold anything.
    const AlphaMeaning alpha = bpp_ == 32 && hasAlpha_ ? AlphaMeaning::Straight : AlphaMeaning::Ignored;
    bool encoded = false;
    if (fileType == Gdiplus::ImageFormatPNG) {
      encoded = EncodePng(view, alpha, bytes);
    } else if (fileType == Gdiplus::ImageFormatBMP) {
      encoded = EncodeBmp(view, alpha, bytes);
    } else if (fileType == Gdiplus::ImageFormatJPEG) {
      // JPEG cannot store alpha, so no meaning for it is passed.
      encoded = EncodeJpeg(view, bytes);
    } else {
      Log().warn("CImage::Save: only PNG, BMP and JPEG are encoded here");
      return E_FAIL;
    }
    if (!encoded) return E_FAIL;
    // The picture is encoded in memory first, so a failed encoding writes nothing to the stream.
    return WriteStream(stream, bytes) ? S_OK : E_FAIL;
  };
  return LoggedComEntry("CImage::Save", body);
}

HRESULT CImage::Save(LPCWSTR path, REFGUID fileType) const noexcept {
  const auto body = [&]() -> HRESULT {
    if (IsNull() || path == nullptr) return E_FAIL;
    // GUID_NULL means that the extension decides; an explicit type wins even if the extension says
    // otherwise.
    const GUID* format = fileType == GUID_NULL ? FormatOfExtension(path) : &fileType;
    if (format == nullptr) {
      Log().warn("CImage::Save: no encoder for the file's extension");
      return E_FAIL;
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return E_OUTOFMEMORY;
    // Encodes into a memory stream first, so the file is not touched unless the encoding
    // succeeded.
    HRESULT result = Save(stream, *format);
    if (SUCCEEDED(result)) {
      HGLOBAL block = nullptr;
      // The block still belongs to the stream: it must not be freed here, and must be read before
      // the Release below.
      GetHGlobalFromStream(stream, &block);
      STATSTG stat{};
      // The length comes from the stream, because a memory block can be larger than the data
      // written to it.
      stream->Stat(&stat, STATFLAG_NONAME);
      const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
      // Copied while the block is locked, since the pointer is not valid after the unlock.
      std::vector<std::uint8_t> bytes(data, data + stat.cbSize.QuadPart);
      GlobalUnlock(block);
      result = WriteFileBytes(path, bytes) ? S_OK : E_FAIL;
    }
    stream->Release();
    return result;
  };
  return LoggedComEntry("CImage::Save", body);
}

// This is the address of the top row, not always the lowest address of the pixels. Row y starts at
// GetBits() + y * GetPitch().
void* CImage::GetBits() noexcept { return top_; }
const void* CImage::GetBits() const noexcept { return top_; }
int CImage::GetPitch() const noexcept { return pitch_; }
int CImage::GetBPP() const noexcept { return bpp_; }
int CImage::GetWidth() const noexcept { return width_; }
int CImage::GetHeight() const noexcept { return height_; }

void* CImage::GetPixelAddress(int x, int y) noexcept {
  // Null covers both an empty image and a point outside it; GetPixel and SetPixel rely on this as
  // their only range check.
  if (IsNull() || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  // In a 24-bit image x = 10 lies 30 bytes into the row.
  return top_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x * (bpp_ / 8);
}

// Makes one memory DC on first use and shares it among callers, counting the uses. Each successful
// call needs a matching ReleaseDC; while the DC exists, the bitmap stays selected in it.
HDC CImage::GetDC() const noexcept {
  if (IsNull()) return nullptr;
  if (dc_ == nullptr) {
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) return nullptr;
    // The DC's first bitmap is kept so that it can be put back before the DC is deleted.
    oldBitmap_ = SelectObject(dc_, bitmap_);
  }
  ++dcUses_;
  return dc_;
}

void CImage::ReleaseDC() const noexcept {
  if (dc_ == nullptr || dcUses_ == 0) {
    Log().warn("CImage::ReleaseDC: no DC is out");
    return;
  }
  // Only the last release takes the DC down: after two GetDC calls, the first release leaves it
  // usable.
  if (--dcUses_ == 0) {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
  }
}

BOOL CImage::BitBlt(HDC dest, int xDest, int yDest, DWORD rop) const noexcept {
  return BitBlt(dest, xDest, yDest, width_, height_, 0, 0, rop);
}

BOOL CImage::BitBlt(HDC dest, int xDest, int yDest, int width, int height, int xSource, int ySource,
                    DWORD rop) const noexcept {
  // GetDC may reuse a DC that the caller already holds; the release below then only lowers the
  // count.
  HDC source = GetDC();
  if (source == nullptr) return FALSE;
  // The leading `::` picks the GDI function; without it the name would mean this class's own
  // overloads.
  const BOOL done = ::BitBlt(dest, xDest, yDest, width, height, source, xSource, ySource, rop);
  ReleaseDC();
  return done;
}

BOOL CImage::BitBlt(HDC dest, const RECT& destRect, const POINT& sourcePoint, DWORD rop) const noexcept {
  // Right and bottom are exclusive: a rectangle from 10 to 30 is 20 pixels wide.
  return BitBlt(dest, destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top,
                sourcePoint.x, sourcePoint.y, rop);
}

BOOL CImage::StretchBlt(HDC dest, int xDest, int yDest, int widthDest, int heightDest, DWORD rop) const noexcept {
  return StretchBlt(dest, xDest, yDest, widthDest, heightDest, 0, 0, width_, height_, rop);
}

BOOL CImage::StretchBlt(HDC dest, int xDest, int yDest, int widthDest, int heightDest, int xSource, int ySource,
                        int widthSource, int heightSource, DWORD rop) const noexcept {
  HDC source = GetDC();
  if (source == nullptr) return FALSE;
  // A raster operation or size that GDI refuses comes back as FALSE, after the DC has been
  // released.
  const BOOL done =
      ::StretchBlt(dest, xDest, yDest, widthDest, heightDest, source, xSource, ySource, widthSource, heightSource, rop);
  ReleaseDC();
  return done;
}

BOOL CImage::Draw(HDC dest, int xDest, int yDest) const noexcept {
  return Draw(dest, xDest, yDest, width_, height_, 0, 0, width_, height_);
}

BOOL CImage::Draw(HDC dest, int xDest, int yDest, int widthDest, int heightDest) const noexcept {
  return Draw(dest, xDest, yDest, widthDest, heightDest, 0, 0, width_, height_);
}

BOOL CImage::Draw(HDC dest, const RECT& destRect) const noexcept {
  return Draw(dest, destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top);
}

// The other Draw overloads end here. An image flagged with alpha is blended; one without it is
// copied, which replaces the target's pixels.
BOOL CImage::Draw(HDC dest, int xDest, int yDest, int widthDest, int heightDest, int xSource, int ySource,
                  int widthSource, int heightSource) const noexcept {
  if (hasAlpha_ && bpp_ == 32) {
    return AlphaBlend(dest, xDest, yDest, widthDest, heightDest, xSource, ySource, widthSource, heightSource);
  }
  return StretchBlt(dest, xDest, yDest, widthDest, heightDest, xSource, ySource, widthSource, heightSource, SRCCOPY);
}

BOOL CImage::AlphaBlend(HDC dest, int xDest, int yDest, BYTE sourceAlpha, BYTE blendOp) const noexcept {
  return AlphaBlend(dest, xDest, yDest, width_, height_, 0, 0, width_, height_, sourceAlpha, blendOp);
}

BOOL CImage::AlphaBlend(HDC dest, int xDest, int yDest, int widthDest, int heightDest, int xSource, int ySource,
                        int widthSource, int heightSource, BYTE sourceAlpha, BYTE blendOp) const noexcept {
  HDC source = GetDC();
  if (source == nullptr) return FALSE;
  // AC_SRC_ALPHA is set only for a flagged image; for others `sourceAlpha` alone decides how much
  // of the target shows through.
  BLENDFUNCTION blend{blendOp, 0, sourceAlpha, static_cast<BYTE>(hasAlpha_ ? AC_SRC_ALPHA : 0)};
  const BOOL done = ::AlphaBlend(dest, xDest, yDest, widthDest, heightDest, source, xSource, ySource, widthSource,
                                 heightSource, blend);
  ReleaseDC();
  return done;
}

COLORREF CImage::GetPixel(int x, int y) const noexcept {
  // The const_cast is needed because GetPixelAddress is not const; the pixel is only read here.
  const auto* p = static_cast<const BYTE*>(const_cast<CImage*>(this)->GetPixelAddress(x, y));
  return p == nullptr ? CLR_INVALID : RGB(p[2], p[1], p[0]);
}

// A point outside the image, or an empty image, is ignored without a warning.
void CImage::SetPixel(int x, int y, COLORREF colour) noexcept {
  auto* p = static_cast<BYTE*>(GetPixelAddress(x, y));
  if (p == nullptr) return;
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
  // A colour brings no alpha, so the pixel turns opaque whatever it was before.
  if (bpp_ == 32) p[3] = 255;
}
