// Fonts, measuring and alignment of one line of text, shared by the process.
#pragma once

#include <cstdint>
#include <string>

#include <gdi/gdi.h>
#include <windows.h>

#include "ui/geometry/Vector2f.h"

class CTextFontUtilityImpl {
 public:
  virtual ~CTextFontUtilityImpl() = default;

  // The caller owns the font. A face longer than the font record holds is cut
  // to its first 31 characters.
  virtual HFONT CreateTextFont(const std::u16string& face, std::int32_t height, bool bold);
  // Makes the font, hands it to the window (redrawn) and returns it; the
  // caller owns it.
  virtual HFONT SetWindowFont(HWND window, const std::u16string& face, std::int32_t height, bool bold);
  virtual Vector2f MeasureText(HFONT font, const WCHAR* text, std::int32_t length);
  // Writes into offset only the components the alignment decides; textSize
  // (when given) receives the measured extent.
  virtual void AlignText(HFONT font, const WCHAR* text, std::int32_t length, Vector2f box, std::int32_t alignment,
                         Vector2f& offset, Vector2f* textSize);
};

// Where text of size textSize sits in box for an alignment code 0..8; the
// components the code leaves alone keep their value in offset.
void ApplyTextAlignment(Vector2f box, Vector2f textSize, std::int32_t alignment, Vector2f& offset);

CTextFontUtilityImpl* GetTextFontUtility();
