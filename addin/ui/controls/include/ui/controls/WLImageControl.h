// A node that draws one picture with GDI+ at its bounds (or at a rectangle of
// its own) with an opacity. The pixels live in a CImage for the pixel
// operations; what is drawn is a GDI+ image decoded from its PNG encoding and
// rebuilt after every change, so drawing never converts pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <atlimage/CImage.h>
#include <gdiplus/gdiplus.h>
#include <windows.h>

#include "ui/tree/WLNode.h"

class CWLImageControl : public CWLNode {
 public:
  explicit CWLImageControl(std::string nodeName);
  ~CWLImageControl() override;

  Vector2f GetContentSize() override;
  void OnDraw(HDC dc) override;

  // Each replaces the picture entirely and answers whether it was set; after
  // a failure the control has no picture.
  bool SetImageFromName(const std::u16string& name);
  bool SetImageFromImage(CImage* source);
  bool SetImageFromBitmap(HBITMAP bitmap);
  bool SetImageFromBuffer(const BYTE* bytes, std::int32_t length);
  bool SetImageFromHGlobal(HGLOBAL block);
  bool SetImageFromStream(IStream* stream);

  // False without a picture; otherwise the pixels change and the drawn
  // picture is rebuilt.
  bool ConvertImageTo32Bit();
  bool ApplyAlpha();
  bool FillAlpha(BYTE alpha);
  bool SetHasAlphaChannel(bool value);
  bool ApplyTransparentColor(COLORREF colour);
  bool FillTextureWithColor(COLORREF colour, BYTE level);

  bool SaveImageToFile(const std::u16string& path);
  CImage* GetImage() const { return image; }
  Gdiplus::Image* GetPicture() const { return picture; }
  void SetOpacity(float value) { opacity = value; }
  float GetOpacity() const { return opacity; }
  void SetDrawRect(const RectF& rect) { drawRect = rect; }
  RectF GetDrawRect() const { return drawRect; }
  void RebuildPicture();

 protected:
  // The colour matrix that scales alpha by the opacity.
  void PrepareOpacityAttributes(Gdiplus::ImageAttributes& attributes) const;

  CImage* image = nullptr;
  Gdiplus::Image* picture = nullptr;
  bool hasAlphaChannel = true;
  float opacity = 1.0f;
  RectF drawRect;

 private:
  // Drops the current pixels and picture and starts an empty image.
  void ResetImage();
  bool FinishLoad(bool loaded);
};
