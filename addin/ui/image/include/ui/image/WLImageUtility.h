// The add-in's toolbox for pictures held as CImage: loading from bytes,
// memory blocks, streams and bitmaps, PNG encoding, in-place edits of 32-bit
// pixels (blue, green, red, alpha), cutting into pieces, the "atomization"
// that makes a seal look printed, and the placement cursor. It keeps no
// state; one instance serves the process (GetImageUtility).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <atlimage/CImage.h>
#include <windows.h>

// A rectangle given by position and size; in pixels for CutImage32, in
// fractions of the image for CutImageByRatios.
struct ImagePiece {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;   // 0: the image's full width
  float height = 0.0f;  // 0: the image's full height
};

// The monochrome mask and colour bitmap an icon is made of.
struct CursorBitmaps {
  HBITMAP mask = nullptr;
  HBITMAP colour = nullptr;
};

class WLImageUtility {
 public:
  // A source of non-negative pseudo-random integers for the atomization.
  using RandomSource = std::function<int()>;

  // Loading: each answers true when the image holds the picture afterwards.
  // Picture bytes come from documents and servers: empty or negative
  // lengths, undecodable bytes and pictures too large to hold are refused
  // with the prompt "加载图片失败".
  bool LoadFromBuffer(CImage* image, const BYTE* bytes, std::int32_t length) const;
  // Takes the block over; it is freed with the stream.
  bool LoadFromIStream(CImage* image, HGLOBAL block) const;
  bool LoadImageFromStream(CImage* image, IStream* stream) const;
  bool LoadFromBitmap(CImage* image, HBITMAP bitmap) const;
  // The source keeps its bitmap.
  bool LoadFromImage(CImage* image, CImage* source) const;

  // The bitmap as PNG in a new movable block the caller owns; null when the
  // encoding fails. The bitmap is neither changed nor taken over.
  HGLOBAL BitmapToPngBlock(HBITMAP bitmap) const;

  // Pixel operations on 32-bit images; other depths are logged and left
  // unchanged.
  void ApplyAlpha_32bit(CImage* image) const;
  void SetHasAlphaChannel(CImage* image, bool hasAlpha) const;
  void FillAlpha_32bit(CImage* image, BYTE alpha) const;
  // colour as 0xRRGGBB (blue in the lowest byte)
  void ApplyTransparentColor_32bit(CImage* image, DWORD colour) const;
  // colour as a COLORREF 0x00BBGGRR (red in the lowest byte)
  void FillTextureWithColor_32bit(CImage* image, COLORREF colour, BYTE alpha) const;
  // The printed look: the picture shrunk by about the spread on each side,
  // then every pixel taken from a random neighbour up to the spread away.
  // Power 0 does nothing. False for images that are not 32-bit.
  bool ApplyImageAtomization(CImage* image, BYTE power) const;
  bool ApplyImageAtomization(CImage* image, BYTE power, const RandomSource& random) const;

  // Conversion and cutting.
  bool CopyTo32bit(const CImage& source, std::unique_ptr<CImage>& copy) const;
  // Replaces a heap image by its 32-bit copy and deletes the old one.
  bool CloneInPlace(CImage*& image) const;
  bool CutImageByRatios(const CImage& image, const std::vector<ImagePiece>& pieces,
                        std::vector<std::unique_ptr<CImage>>& out) const;
  // Pieces that reach past the right or bottom edge are cut at the edge;
  // pieces with negative or non-finite values, or starting outside the
  // image, make the call fail with the out list untouched.
  bool CutImage32(const CImage& image, const std::vector<ImagePiece>& pieces,
                  std::vector<std::unique_ptr<CImage>>& out) const;

  // An icon of the given size from the bitmap stretched to it: pixels of the
  // transparent colour (COLORREF) are set in the mask and black in the
  // colour image. Its hot spot is its centre. The caller owns the handle.
  HICON CreateCursorFromBitmap(HBITMAP bitmap, int width, int height, COLORREF transparent) const;
  // The two bitmaps CreateCursorFromBitmap makes the icon from; the caller
  // deletes them. Null members when the bitmap cannot be read.
  CursorBitmaps BuildCursorBitmaps(HBITMAP bitmap, int width, int height, COLORREF transparent) const;
};

// The process-wide utility, made once under a lock.
WLImageUtility& GetImageUtility();
