// A node that draws one line of text with GDI, aligned inside its box.
#pragma once

#include <cstdint>
#include <string>

#include <gdi/gdi.h>
#include <windows.h>

#include "ui/tree/WLNode.h"

class CWLTextControl : public CWLNode {
 public:
  explicit CWLTextControl(std::string nodeName);
  ~CWLTextControl() override;

  Vector2f GetContentSize() override { return size; }
  void OnDraw(HDC dc) override;
  // Re-aligns the text when a setter asked for it; the font is made again
  // only when its face, height, weight or the display scale changed, so
  // rewriting the text (a percentage at every step) makes no font.
  virtual void UpdateTextLayout();

  void SetText(std::u16string value);
  void SetFont(std::u16string face, std::int32_t height, bool isBold);
  void SetAlignment(std::int32_t value);
  void SetSize(float w, float h) { size = Vector2f(w, h); }
  void SetForegroundColor(COLORREF colour) { textColor = colour; }
  void SetBackgroundColor(COLORREF colour) { backColor = colour; }
  void SetTransparent(bool value) { transparent = value; }

  const std::u16string& GetText() const { return text; }
  HFONT GetFont() const { return font; }
  Vector2f GetTextOffset() const { return textOffset; }
  Vector2f GetTextSize() const { return textSize; }

 private:
  HFONT font = nullptr;
  Vector2f textOffset;
  Vector2f textSize;
  bool layoutDirty = false;
  bool fontDirty = true;
  std::int32_t fontMadeHeight = 0;  // the scaled height `font` was made at
  std::u16string text;
  std::u16string fontFace;
  std::int32_t fontHeight = 0;
  bool bold = false;
  std::int32_t alignment = 1;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backColor = RGB(255, 255, 255);
  Vector2f size;
  bool transparent = false;
};
