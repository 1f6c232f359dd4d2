/*
 * Draws a line of text in the node's world bounds with a font the control owns. The text, font and
 * alignment setters only store values and mark the layout; the next OnDraw lets UpdateTextLayout
 * renew the font and offset before painting. Colours and transparency need no mark, since OnDraw
 * reads them each time.
 */
#include "ui/text/WLTextControl.h"

#include "ui/text/TextFontUtility.h"

CWLTextControl::CWLTextControl(std::string nodeName) : CWLNode(std::move(nodeName)) {}

CWLTextControl::~CWLTextControl() {
  if (font != nullptr) DeleteObject(font);
}

void CWLTextControl::SetText(std::u16string value) {
  text = std::move(value);
  layoutDirty = true;
}

void CWLTextControl::SetFont(std::u16string face, std::int32_t height, bool isBold) {
  fontFace = std::move(face);
  fontHeight = height;
  bold = isBold;
  fontDirty = true;
  layoutDirty = true;
}

void CWLTextControl::SetAlignment(std::int32_t value) {
  alignment = value;
  layoutDirty = true;
}

void CWLTextControl::UpdateTextLayout() {
  if (!layoutDirty) return;
  layoutDirty = false;
  CTextFontUtilityImpl* utility = GetTextFontUtility();
  // The fraction is dropped: a height of 15 at scale 1.25 gives 18.
  const auto height = static_cast<std::int32_t>(static_cast<float>(fontHeight) * GetScale(1));
  if (font == nullptr || fontDirty || height != fontMadeHeight) {
    // Handles obtained earlier from GetFont die here.
    if (font != nullptr) DeleteObject(font);
    font = utility->CreateTextFont(fontFace, height, bold);
    fontMadeHeight = height;
    fontDirty = false;
  }
  const RectF bounds = GetWorldBounds();
  const Vector2f box(bounds.Width(), bounds.Height());
  utility->AlignText(font, text.c_str(), static_cast<std::int32_t>(text.size()), box, alignment, textOffset,
                     &textSize);
}

void CWLTextControl::OnDraw(HDC dc) {
  UpdateTextLayout();
  // The previous settings are kept and put back at the end, so later drawing on this device
  // context is unaffected.
  const int previousMode = SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
  const COLORREF previousText = SetTextColor(dc, textColor);
  const COLORREF previousBack = SetBkColor(dc, backColor);
  const RectF bounds = GetWorldBounds();
  // Opaque text mode paints only behind the characters, so the rest of the box needs this fill.
  if (!transparent) {
    const RECT box{static_cast<LONG>(bounds.left), static_cast<LONG>(bounds.top), static_cast<LONG>(bounds.right),
                   static_cast<LONG>(bounds.bottom)};
    HBRUSH brush = CreateSolidBrush(backColor);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  }
  HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  TextOutW(dc, static_cast<int>(textOffset.x + bounds.left), static_cast<int>(textOffset.y + bounds.top), text.c_str(),
           static_cast<int>(text.size()));
  // Deselecting the font lets UpdateTextLayout or the destructor delete it.
  if (previousFont != nullptr) SelectObject(dc, previousFont);
  SetBkColor(dc, previousBack);
  SetTextColor(dc, previousText);
  SetBkMode(dc, previousMode);
}
