// Conversion to 32 bits and cutting into pieces (the cross-page seal's
// strips).
#include <algorithm>
#include <cmath>
#include <cstring>

#include <foundation/logging/Log.h>

#include "PixelRows.h"
#include "ui/image/WLImageUtility.h"

// Turns images into 32-bit ones and cuts 32-bit images into separate pieces. CutImageByRatios
// scales fractions to pixels for CutImage32, which checks the whole set before it copies a pixel.
// Other depths are refused there, so such an image goes through CopyTo32bit or CloneInPlace first.
// Results are built in locals and handed over on success, so a failed call leaves the caller's
// output as it was.
WL_LOG_SOURCE("WLImageUtility")

using ui_image::Row;

namespace {

std::unique_ptr<CImage> NewImage32(int width, int height) {
  auto image = std::make_unique<CImage>();
  if (!image->Create(width, height, 32, CImage::createAlphaChannel)) return nullptr;
  return image;
}

bool UsablePiece(const ImagePiece& piece, int width, int height) {
  // NaN and infinity are ruled out before the casts, because converting them to int is undefined.
  const bool finite = std::isfinite(piece.x) && std::isfinite(piece.y) && std::isfinite(piece.width) &&
                      std::isfinite(piece.height);
  // Zero sizes pass because CutImage32 reads them as the full extent. In an image 100 wide, x 99.9
  // truncates to column 99 and passes, while x 100 fails.
  return finite && piece.x >= 0 && piece.y >= 0 && piece.width >= 0 && piece.height >= 0 &&
         static_cast<int>(piece.x) < width && static_cast<int>(piece.y) < height;
}

}  // namespace

bool WLImageUtility::CopyTo32bit(const CImage& source, std::unique_ptr<CImage>& copy) const {
  const int width = source.GetWidth();
  const int height = source.GetHeight();
  std::unique_ptr<CImage> made = NewImage32(width, height);
  if (!made) return false;
  const int depth = source.GetBPP();
  if (depth == 32 || depth == 24) {
    const int sourceBytes = depth / 8;
    for (int y = 0; y < height; ++y) {
      const BYTE* from = Row(source, y);
      BYTE* to = Row(*made, y);
      // Both depths begin a pixel with blue, green and red, so only the source step differs, 3 or
      // 4 bytes.
      for (int x = 0; x < width; ++x, from += sourceBytes, to += 4) std::memcpy(to, from, 3);
    }
  } else {
    source.BitBlt(made->GetDC(), 0, 0, SRCCOPY);
    made->ReleaseDC();
  }
  // Source alpha is not carried over: the copy comes out fully opaque.
  FillAlpha_32bit(made.get(), 255);
  copy = std::move(made);
  return true;
}

bool WLImageUtility::CloneInPlace(CImage*& image) const {
  std::unique_ptr<CImage> copy;
  if (image == nullptr || !CopyTo32bit(*image, copy)) return false;
  // The old image must have come from new, and other pointers to it dangle from here on.
  delete image;
  image = copy.release();
  return true;
}

bool WLImageUtility::CutImageByRatios(const CImage& image, const std::vector<ImagePiece>& pieces,
                                      std::vector<std::unique_ptr<CImage>>& out) const {
  const float width = static_cast<float>(image.GetWidth());
  const float height = static_cast<float>(image.GetHeight());
  std::vector<ImagePiece> inPixels;
  inPixels.reserve(pieces.size());
  // A ratio of 0 stays 0 and still means the full extent. At width 200, x 0.25 and width 0.5
  // become 50 and 100.
  for (const ImagePiece& piece : pieces)
    inPixels.push_back({piece.x * width, piece.y * height, piece.width * width, piece.height * height});
  return CutImage32(image, inPixels, out);
}

bool WLImageUtility::CutImage32(const CImage& image, const std::vector<ImagePiece>& pieces,
                                std::vector<std::unique_ptr<CImage>>& out) const {
  if (image.IsNull() || image.GetBPP() != 32 || pieces.empty()) return false;
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  // A piece that cannot be cut spoils the set: the callers place the pieces
  // by their order.
  for (const ImagePiece& piece : pieces) {
    if (!UsablePiece(piece, width, height)) {
      WL_LOG(Warning, "CutImage32 - piece (%g, %g, %g, %g) is outside the %dx%d image", piece.x, piece.y, piece.width,
             piece.height, width, height);
      return false;
    }
  }
  std::vector<std::unique_ptr<CImage>> cut;
  for (const ImagePiece& piece : pieces) {
    const int left = static_cast<int>(piece.x);
    const int top = static_cast<int>(piece.y);
    // In an image 100 wide, a piece at 70 with width 0 asks for 100 and is then cut to the 30
    // columns left.
    const float wanted = piece.width == 0 ? static_cast<float>(width) : std::min(piece.width, static_cast<float>(width));
    const float wantedHeight =
        piece.height == 0 ? static_cast<float>(height) : std::min(piece.height, static_cast<float>(height));
    // Cut at the image's edge: never read beyond its pixels.
    const int pieceWidth = std::min(static_cast<int>(wanted), width - left);
    const int pieceHeight = std::min(static_cast<int>(wantedHeight), height - top);
    // A width of 0.5 truncates to 0 columns and fails the whole set.
    if (pieceWidth <= 0 || pieceHeight <= 0) return false;
    std::unique_ptr<CImage> made = NewImage32(pieceWidth, pieceHeight);
    if (!made) return false;
    // Copied row by row, since the two pitches can differ and a pitch may be negative.
    for (int y = 0; y < pieceHeight; ++y)
      std::memcpy(Row(*made, y), Row(image, top + y) + static_cast<std::size_t>(left) * 4,
                  static_cast<std::size_t>(pieceWidth) * 4);
    cut.push_back(std::move(made));
  }
  out = std::move(cut);
  return true;
}
