// Fonts, measuring and alignment of one line of text.
#include "ui/text/TextFontUtility.h"

#include <algorithm>

#include <foundation/ThreadInstanceRegistry.h>

HFONT CTextFontUtilityImpl::CreateTextFont(const std::u16string& face, std::int32_t height, bool bold) {
  LOGFONTW description{};
  // Passed on with its sign: GDI takes a positive height as the cell height and a negative one as
  // the character height.
  description.lfHeight = height;
  description.lfWeight = bold ? 900 : 400;
  description.lfCharSet = DEFAULT_CHARSET;
  // The record holds LF_FACESIZE characters with the terminator; a longer
  // face is cut rather than run past the field.
  const std::size_t count = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), count, description.lfFaceName);
  description.lfFaceName[count] = u'\0';
  return CreateFontIndirectW(&description);
}

HFONT CTextFontUtilityImpl::SetWindowFont(HWND window, const std::u16string& face, std::int32_t height, bool bold) {
  HFONT font = CreateTextFont(face, height, bold);
  // The window uses the font without owning it, so the caller must keep it alive as long as the
  // window may draw with it.
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return font;
}

Vector2f CTextFontUtilityImpl::MeasureText(HFONT font, const WCHAR* text, std::int32_t length) {
  SIZE extent{};
  // A memory device context is enough for measuring, so no window is needed.
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return Vector2f();
  HGDIOBJ previous = SelectObject(dc, font);
  GetTextExtentPoint32W(dc, text, length, &extent);
  // The font has to leave the device context before that is deleted, or the caller could not
  // reliably delete the font later.
  SelectObject(dc, previous);
  DeleteDC(dc);
  return Vector2f(static_cast<float>(extent.cx), static_cast<float>(extent.cy));
}

// Text larger than its box gives negative offsets and sticks out: a width of 140 centred in 100
// starts at -20. For text of 40 by 10 in a box of 100 by 20, code 0 gives (30, 5) and code 8 gives
// (60, 10).
void ApplyTextAlignment(Vector2f box, Vector2f textSize, std::int32_t alignment, Vector2f& offset) {
  const float centreX = (box.x - textSize.x) / 2.0f;
  const float middleY = (box.y - textSize.y) / 2.0f;
  const float rightX = box.x - textSize.x;
  const float bottomY = box.y - textSize.y;
  switch (alignment) {
    case 0: offset = {centreX, middleY}; break;
    case 2: offset.x = centreX; break;
    case 3: offset.x = rightX; break;
    case 4: offset.y = middleY; break;
    case 5: offset = {rightX, middleY}; break;
    case 6: offset.y = bottomY; break;
    case 7: offset = {centreX, bottomY}; break;
    case 8: offset = {rightX, bottomY}; break;
    default: break;  // 1 (top-left) and unknown codes leave the offset alone
  }
}

// The offset is input as well as output: a component the alignment does not decide must hold a
// usable value on entry.
void CTextFontUtilityImpl::AlignText(HFONT font, const WCHAR* text, std::int32_t length, Vector2f box,
                                     std::int32_t alignment, Vector2f& offset, Vector2f* textSize) {
  const Vector2f measured = MeasureText(font, text, length);
  if (textSize != nullptr) *textSize = measured;
  ApplyTextAlignment(box, measured, alignment, offset);
}

CTextFontUtilityImpl* GetTextFontUtility() { return &GetProcessSingleton<CTextFontUtilityImpl>(); }
