// Fonts and colours of the page's child controls.
#include "ui/pages/WLBaseUIPage.h"

#include <gdi/gdi.h>
#include "ui/text/TextFontUtility.h"

// The page owns the font it gets back and keeps it until its destructor, even when the control is
// given another one later. With screen scaling on, a height of -14 on a 720-line screen becomes
// -9, truncated toward zero.
void CWLBaseUIPage::SetControlFont(HWND control, const std::u16string& face, std::int32_t height, bool bold) {
  if (scaleToScreen) height = static_cast<std::int32_t>(height * GetScale(1));
  HFONT font = GetTextFontUtility()->SetWindowFont(control, face, height, bold);
  fonts.push_back(font);
}

void CWLBaseUIPage::SetItemFont(int id, const std::u16string& face, std::int32_t height, bool bold) {
  SetControlFont(GetDlgItem(window, id), face, height, bold);
}

// The first setter used on a control creates its entry with the defaults, opaque black on white,
// and from then on OnCtlColorStatic answers for that control.
void CWLBaseUIPage::SetControlTransparent(HWND control, bool value) { controlColors[control].transparent = value; }
void CWLBaseUIPage::SetItemTransparent(int id, bool value) { SetControlTransparent(GetDlgItem(window, id), value); }
void CWLBaseUIPage::SetControlTextColor(HWND control, COLORREF colour) { controlColors[control].textColor = colour; }
void CWLBaseUIPage::SetItemTextColor(int id, COLORREF colour) { SetControlTextColor(GetDlgItem(window, id), colour); }

void CWLBaseUIPage::SetControlBackColor(HWND control, COLORREF colour) {
  ControlColor& colours = controlColors[control];
  colours.backColor = colour;
  // The cached brush has the old colour; dropping it makes the next WM_CTLCOLORSTATIC create a new
  // one.
  if (colours.brush != nullptr) {
    DeleteObject(colours.brush);
    colours.brush = nullptr;
  }
}

void CWLBaseUIPage::SetItemBackColor(int id, COLORREF colour) { SetControlBackColor(GetDlgItem(window, id), colour); }

void CWLBaseUIPage::ShowItem(int id, bool show) { ShowWindow(GetDlgItem(window, id), show ? SW_SHOW : SW_HIDE); }

HBRUSH CWLBaseUIPage::OnCtlColorStatic(HDC dc, HWND control) {
  auto it = controlColors.find(control);
  if (it == controlColors.end()) return nullptr;
  ControlColor& colours = it->second;
  if (colours.transparent) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colours.textColor);
    // A stock object, which must not be deleted, so it is returned without being stored in the
    // entry's brush.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, colours.textColor);
  SetBkColor(dc, colours.backColor);
  if (colours.brush == nullptr) colours.brush = CreateSolidBrush(colours.backColor);
  return colours.brush;
}
