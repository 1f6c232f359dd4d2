/*
 * Keeps one picture in two forms: the CImage that is loaded and edited, and the GDI+ image decoded
 * from it that OnDraw paints. A loader first empties both through ResetImage and, on success,
 * reaches RebuildPicture through FinishLoad. The pixel operations edit the CImage in place and
 * then call RebuildPicture themselves. Code that changes pixels through GetImage has to call
 * RebuildPicture too, or the old picture stays on screen.
 */
#include "ui/controls/WLImageControl.h"

#include <foundation/prompts/PromptMessenger.h>
#include <objidl.h>

#include "ui/image/WLImageUtility.h"
#include "ui/resources/PngImageLoader.h"

CWLImageControl::CWLImageControl(std::string nodeName) : CWLNode(std::move(nodeName)) {}

CWLImageControl::~CWLImageControl() {
  delete picture;
  delete image;
}

Vector2f CWLImageControl::GetContentSize() {
  if (image == nullptr || image->IsNull()) return Vector2f();
  return Vector2f(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()));
}

// Deletes both objects, so pointers taken earlier from GetImage or GetPicture are no longer valid
// after a load. The new CImage is empty, which the IsNull checks in the other methods treat as no
// picture.
void CWLImageControl::ResetImage() {
  delete picture;
  picture = nullptr;
  delete image;
  image = new CImage();
}

// On failure nothing needs undoing here: ResetImage has already left picture null, so OnDraw draws
// nothing.
bool CWLImageControl::FinishLoad(bool loaded) {
  if (loaded) RebuildPicture();
  return loaded;
}

bool CWLImageControl::SetImageFromName(const std::u16string& name) {
  ResetImage();
  // The toolkit's loader: the module's PNG resource, else a plain file name
  // inside the module's pictures folder.
  const HRESULT result = ui::LoadImageByName(image, name);
  if (FAILED(result)) {
    ShowPromptText(u"找不到文件[" + name + u"]");
    return false;
  }
  return FinishLoad(true);
}

bool CWLImageControl::SetImageFromImage(CImage* source) {
  ResetImage();
  // A null source stops at the && before the utility is called; the previous picture is gone by
  // then.
  return FinishLoad(source != nullptr && GetImageUtility().LoadFromImage(image, source));
}

bool CWLImageControl::SetImageFromBitmap(HBITMAP bitmap) {
  ResetImage();
  return FinishLoad(GetImageUtility().LoadFromBitmap(image, bitmap));
}

bool CWLImageControl::SetImageFromBuffer(const BYTE* bytes, std::int32_t length) {
  ResetImage();
  return FinishLoad(GetImageUtility().LoadFromBuffer(image, bytes, length));
}

bool CWLImageControl::SetImageFromHGlobal(HGLOBAL block) {
  ResetImage();
  return FinishLoad(GetImageUtility().LoadFromIStream(image, block));
}

bool CWLImageControl::SetImageFromStream(IStream* stream) {
  ResetImage();
  return FinishLoad(stream != nullptr && GetImageUtility().LoadImageFromStream(image, stream));
}

bool CWLImageControl::ConvertImageTo32Bit() {
  if (image == nullptr || image->IsNull()) return false;
  // The utility takes the pointer by reference and may put a new CImage in the member, so a
  // pointer taken from GetImage before this call must not be used afterwards.
  GetImageUtility().CloneInPlace(image);
  RebuildPicture();
  return true;
}

bool CWLImageControl::ApplyAlpha() {
  if (image == nullptr || image->IsNull()) return false;
  GetImageUtility().ApplyAlpha_32bit(image);
  RebuildPicture();
  return true;
}

bool CWLImageControl::FillAlpha(BYTE alpha) {
  if (image == nullptr || image->IsNull()) return false;
  GetImageUtility().FillAlpha_32bit(image, alpha);
  RebuildPicture();
  return true;
}

bool CWLImageControl::SetHasAlphaChannel(bool value) {
  hasAlphaChannel = value;
  if (image == nullptr || image->IsNull()) return false;
  GetImageUtility().SetHasAlphaChannel(image, value);
  RebuildPicture();
  return true;
}

bool CWLImageControl::ApplyTransparentColor(COLORREF colour) {
  if (image == nullptr || image->IsNull()) return false;
  GetImageUtility().ApplyTransparentColor_32bit(image, colour);
  RebuildPicture();
  return true;
}

bool CWLImageControl::FillTextureWithColor(COLORREF colour, BYTE level) {
  if (image == nullptr || image->IsNull()) return false;
  GetImageUtility().FillTextureWithColor_32bit(image, colour, level);
  RebuildPicture();
  return true;
}

bool CWLImageControl::SaveImageToFile(const std::u16string& path) {
  if (image == nullptr || image->IsNull()) return false;
  return SUCCEEDED(image->Save(path.c_str()));
}

void CWLImageControl::RebuildPicture() {
  IStream* stream = nullptr;
  // TRUE ties the memory block to the stream, so it is freed with the last reference. If no stream
  // can be made, the previous picture is kept.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || stream == nullptr) return;
  delete picture;
  picture = nullptr;
  if (image != nullptr && !image->IsNull() && SUCCEEDED(image->Save(stream, Gdiplus::ImageFormatPNG))) {
    // Saving leaves the position at the end of the PNG data; without the rewind the decoder would
    // start there and find nothing.
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    picture = Gdiplus::Image::FromStream(stream, FALSE);
  }
  // Gives up only this function's reference. The GDI+ image holds its own, since it may read from
  // the stream for as long as it lives.
  stream->Release();
}

void CWLImageControl::PrepareOpacityAttributes(Gdiplus::ImageAttributes& attributes) const {
  Gdiplus::ColorMatrix matrix{};
  // An identity matrix leaves colours as they are; only entry [3][3], the alpha factor, then
  // changes. At opacity 0.5 an alpha of 200 becomes 100.
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = opacity;
  attributes.SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
}

void CWLImageControl::OnDraw(HDC dc) {
  if (picture == nullptr) return;
  // An empty or reversed rectangle counts as not set, and so does the default of all zeros; the
  // picture then fills the node's world bounds. The negated comparisons also catch NaN edges.
  const bool useBounds = !(drawRect.left < drawRect.right) || !(drawRect.top < drawRect.bottom);
  const RectF target = useBounds ? GetWorldBounds() : LocalRectToWorld(drawRect);
  Gdiplus::Graphics graphics(dc);
  graphics.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::ImageAttributes attributes;
  PrepareOpacityAttributes(attributes);
  graphics.ResetTransform();
  // Moves the origin to the target's corner, which is why the destination rectangle below starts
  // at 0, 0.
  graphics.TranslateTransform(target.left, target.top);
  const auto width = static_cast<Gdiplus::REAL>(picture->GetWidth());
  const auto height = static_cast<Gdiplus::REAL>(picture->GetHeight());
  // The whole picture is stretched to the target without keeping its proportions: 100 x 50 pixels
  // in a 200 x 200 target become twice as wide and four times as high.
  graphics.DrawImage(picture, Gdiplus::RectF(0.0f, 0.0f, target.Width(), target.Height()), 0.0f, 0.0f, width, height,
                     Gdiplus::UnitPixel, &attributes);
}
