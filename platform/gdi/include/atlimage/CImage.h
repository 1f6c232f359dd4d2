// CImage: a DIB section with the operations the add-in takes from ATL's
// class: create, load (PNG, BMP, JPEG, GIF) from a stream or file, save as
// PNG, BMP or JPEG, direct access to the bits, and drawing onto a DC.
#pragma once

#include "gdi/gdi.h"
#include "gdiplus/imaging_formats.h"
#include "objidl.h"

class CImage {
 public:
  static constexpr DWORD createAlphaChannel = 0x01;

  enum DIBOrientation { DIBOR_DEFAULT, DIBOR_BOTTOMUP, DIBOR_TOPDOWN };

  CImage() noexcept = default;
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // bpp 24 or 32; a positive height makes a bottom-up section (negative
  // pitch), a negative one a top-down section.
  BOOL Create(int width, int height, int bpp, DWORD flags = 0) noexcept;
  void Destroy() noexcept;
  bool IsNull() const noexcept { return bitmap_ == nullptr; }

  // Takes the bitmap over (it must be a DIB section made by this library).
  void Attach(HBITMAP bitmap, DIBOrientation orientation = DIBOR_DEFAULT) noexcept;
  HBITMAP Detach() noexcept;
  operator HBITMAP() const noexcept { return bitmap_; }

  // PNG, BMP, JPEG or GIF bytes; E_FAIL for anything else, for empty streams
  // and for pictures too large to hold. The image is destroyed first.
  HRESULT Load(IStream* stream) noexcept;
  HRESULT Load(LPCWSTR path) noexcept;
  // PNG, BMP or JPEG; GUID_NULL on a path means: by the file's extension.
  // E_FAIL for any other format.
  HRESULT Save(IStream* stream, REFGUID fileType) const noexcept;
  HRESULT Save(LPCWSTR path, REFGUID fileType = GUID_NULL) const noexcept;

  // The first byte of the top row; GetPitch is negative for bottom-up images.
  void* GetBits() noexcept;
  const void* GetBits() const noexcept;
  int GetPitch() const noexcept;
  int GetBPP() const noexcept;
  int GetWidth() const noexcept;
  int GetHeight() const noexcept;
  void* GetPixelAddress(int x, int y) noexcept;
  bool IsDIBSection() const noexcept { return bitmap_ != nullptr; }

  void SetHasAlphaChannel(bool hasAlpha) noexcept { hasAlpha_ = hasAlpha; }
  bool HasAlphaChannel() const noexcept { return hasAlpha_; }
  // ATL answers whether a transparent colour or alpha is in use.
  bool IsTransparent() const noexcept { return hasAlpha_; }

  // A memory DC with the image selected; nested calls share one DC.
  HDC GetDC() const noexcept;
  void ReleaseDC() const noexcept;

  BOOL BitBlt(HDC dest, int xDest, int yDest, DWORD rop = SRCCOPY) const noexcept;
  BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, int xSource, int ySource,
              DWORD rop = SRCCOPY) const noexcept;
  BOOL BitBlt(HDC dest, const RECT& destRect, const POINT& sourcePoint, DWORD rop = SRCCOPY) const noexcept;
  BOOL StretchBlt(HDC dest, int xDest, int yDest, int widthDest, int heightDest, DWORD rop = SRCCOPY) const noexcept;
  BOOL StretchBlt(HDC dest, int xDest, int yDest, int widthDest, int heightDest, int xSource, int ySource,
                  int widthSource, int heightSource, DWORD rop = SRCCOPY) const noexcept;
  // Draw blends (AlphaBlend with AC_SRC_ALPHA) when the image has an alpha
  // channel and copies (StretchBlt) otherwise, as ATL does.
  BOOL Draw(HDC dest, int xDest, int yDest) const noexcept;
  BOOL Draw(HDC dest, int xDest, int yDest, int widthDest, int heightDest) const noexcept;
  BOOL Draw(HDC dest, const RECT& destRect) const noexcept;
  BOOL Draw(HDC dest, int xDest, int yDest, int widthDest, int heightDest, int xSource, int ySource, int widthSource,
            int heightSource) const noexcept;
  BOOL AlphaBlend(HDC dest, int xDest, int yDest, BYTE sourceAlpha = 0xff, BYTE blendOp = AC_SRC_OVER) const noexcept;
  BOOL AlphaBlend(HDC dest, int xDest, int yDest, int widthDest, int heightDest, int xSource, int ySource,
                  int widthSource, int heightSource, BYTE sourceAlpha = 0xff,
                  BYTE blendOp = AC_SRC_OVER) const noexcept;

  // RGB of a pixel (CLR_INVALID outside the image); SetPixel writes an
  // opaque pixel.
  COLORREF GetPixel(int x, int y) const noexcept;
  void SetPixel(int x, int y, COLORREF colour) noexcept;

 private:
  void Adopt(HBITMAP bitmap) noexcept;

  HBITMAP bitmap_ = nullptr;
  BYTE* top_ = nullptr;  // first byte of the top row
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  int bpp_ = 0;
  bool hasAlpha_ = false;
  mutable HDC dc_ = nullptr;
  mutable int dcUses_ = 0;
  mutable HGDIOBJ oldBitmap_ = nullptr;
};
