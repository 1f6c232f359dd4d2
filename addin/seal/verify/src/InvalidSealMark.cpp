#include <cstring>
#include <memory>

#include <atlimage/CImage.h>
#include <foundation/logging/Log.h>
#include <ui/image/WLImageUtility.h>
#include <ui/resources/PngImageLoader.h>

#include "seal/verify/SealVerification.h"

WL_LOG_SOURCE("CSealOperationController")

namespace {

// A 32-bit copy that keeps the mark's own alpha (CopyTo32bit would make it
// opaque), premultiplied.
std::unique_ptr<CImage> PremultipliedCopy(const CImage& mark) {
  const WLImageUtility& images = GetImageUtility();
  std::unique_ptr<CImage> copy;
  if (mark.GetBPP() != 32) {
    if (!images.CopyTo32bit(mark, copy)) return nullptr;
    return copy;
  }
  copy = std::make_unique<CImage>();
  const int width = mark.GetWidth();
  const int height = mark.GetHeight();
  if (!copy->Create(width, -height, 32, CImage::createAlphaChannel)) return nullptr;
  for (int y = 0; y < height; ++y) {
    const auto* from = static_cast<const BYTE*>(mark.GetBits()) + static_cast<std::ptrdiff_t>(y) * mark.GetPitch();
    auto* to = static_cast<BYTE*>(copy->GetBits()) + static_cast<std::ptrdiff_t>(y) * copy->GetPitch();
    std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
  }
  images.ApplyAlpha_32bit(copy.get());
  return copy;
}

}  // namespace

bool BlendInvalidSealMark(CImage& image, const CImage& mark) {
  if (image.IsNull() || mark.IsNull()) return false;
  const std::unique_ptr<CImage> source = PremultipliedCopy(mark);
  if (source == nullptr) return false;
  HDC target = image.GetDC();
  HDC from = source->GetDC();
  SetBkMode(target, TRANSPARENT);
  SetBkMode(from, TRANSPARENT);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const BOOL blended = AlphaBlend(target, 0, 0, image.GetWidth(), image.GetHeight(), from, 0, 0, source->GetWidth(),
                                  source->GetHeight(), blend);
  source->ReleaseDC();
  image.ReleaseDC();
  return blended != FALSE;
}

bool DrawInvalidSealMark(CImage* image) {
  if (image == nullptr) return false;
  const std::u16string path = ui::ResolveImageFilePath(u"seal_invalid.png");
  CImage mark;
  if (path.empty() || FAILED(mark.Load(path.c_str()))) {
    WL_LOG(Warning, "DrawInvalidSealMark - the mark seal_invalid.png does not load");
    return false;
  }
  return BlendInvalidSealMark(*image, mark);
}
