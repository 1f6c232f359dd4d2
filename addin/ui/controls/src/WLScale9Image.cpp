#include "ui/controls/WLScale9Image.h"

#include <cmath>

#include "ui/controls/Scale9Geometry.h"

CWLScale9Image::CWLScale9Image(std::string nodeName) : CWLImageControl(std::move(nodeName)) {}

void CWLScale9Image::SetInsets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  insets.left = static_cast<float>(left);
  insets.top = static_cast<float>(top);
  insets.right = static_cast<float>(right);
  insets.bottom = static_cast<float>(bottom);
}

namespace {

RECT WindowRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

}  // namespace

void CWLScale9Image::SetSizeFromControl(HWND window) {
  const RECT rect = WindowRectOf(window);
  size = Vector2f(static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
}

void CWLScale9Image::SetWidthFromControl(HWND window) {
  const RECT rect = WindowRectOf(window);
  size.x = static_cast<float>(rect.right - rect.left);
}

void CWLScale9Image::SetHeightFromControl(HWND window) {
  const RECT rect = WindowRectOf(window);
  size.y = static_cast<float>(rect.bottom - rect.top);
}

void CWLScale9Image::OnDraw(HDC dc) {
  if (image == nullptr || picture == nullptr) return;
  const auto W = static_cast<float>(picture->GetWidth());
  const auto H = static_cast<float>(picture->GetHeight());
  const RectF box = GetWorldBounds();
  const auto pieces = ComputeScale9Pieces(W, H, insets, GetWorldScale(Vector2f(1.0f, 1.0f)), box);

  Gdiplus::Graphics graphics(dc);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  graphics.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::ImageAttributes attributes;
  PrepareOpacityAttributes(attributes);
  // Pieces drawn at fractional sizes sample past their edges: clamped, a
  // piece shows nothing there; tiled, it would show its opposite edge (a
  // light column past the bar's rounded end). The centre's brush still
  // tiles, as a texture brush always does.
  attributes.SetWrapMode(Gdiplus::WrapModeClamp, Gdiplus::Color(255, 0, 0, 0), FALSE);

  for (int index : kScale9DrawOrder) {
    const Scale9Piece& piece = pieces[index];
    if (piece.Skipped()) continue;
    // A box narrower than the two borders leaves the middle column a negative
    // width: there is nothing to draw there (GDI+ would draw it mirrored).
    if (piece.destWidth <= 0.0f || piece.destHeight <= 0.0f) continue;
    graphics.ResetTransform();
    if (index == 4) {
      // One texture tile stretched over the whole centre: filled, not tiled.
      Gdiplus::TextureBrush brush(
          picture, Gdiplus::RectF(piece.sourceX, piece.sourceY, piece.sourceWidth, piece.sourceHeight), &attributes);
      // Translation first, then the scale prepended to it: the tile is
      // scaled about its own corner and lands at the centre's corner.
      graphics.TranslateTransform(piece.destLeft + piece.shiftX, piece.destTop + piece.shiftY);
      graphics.ScaleTransform(piece.destWidth / piece.sourceWidth, piece.destHeight / piece.sourceHeight);
      graphics.FillRectangle(&brush, Gdiplus::RectF(0.0f, 0.0f, piece.sourceWidth, piece.sourceHeight));
      continue;
    }
    graphics.TranslateTransform(piece.destLeft + piece.shiftX, piece.destTop + piece.shiftY);
    if (index == 8) {
      graphics.DrawImage(picture,
                         Gdiplus::Rect(0, 0, static_cast<INT>(piece.destWidth), static_cast<INT>(piece.destHeight)),
                         static_cast<INT>(piece.sourceX), static_cast<INT>(piece.sourceY),
                         static_cast<INT>(piece.sourceWidth), static_cast<INT>(piece.sourceHeight), Gdiplus::UnitPixel,
                         &attributes);
    } else {
      graphics.DrawImage(picture, Gdiplus::RectF(0.0f, 0.0f, piece.destWidth, piece.destHeight), piece.sourceX,
                         piece.sourceY, piece.sourceWidth, piece.sourceHeight, Gdiplus::UnitPixel, &attributes);
    }
  }
}
