/*
 * Builds the progress window's node tree and redraws it as the fraction changes. On initialisation
 * the dialog's placeholder control is hidden and lends its rectangle to a frame image; the inner
 * bar and the percentage are children of that frame, while the status line hangs on the page
 * itself. SetPercent then does the recurring work: it clamps and stores the fraction, resizes the
 * inner bar, rewrites the label and paints before it returns. The node pointers stay null until
 * initialisation, so the setters check them first.
 */
#include "ui/progress/WndProgressBar.h"

#include <cmath>
#include <string>

#include "ui/controls/WLScale9Image.h"
#include "ui/text/WLTextControl.h"

namespace {

constexpr std::int32_t kInsetX = 19;
constexpr std::int32_t kInsetY = 9;
constexpr float kTextGap = 36.0f;
constexpr float kTextBoxWidth = 200.0f;
constexpr COLORREF kTextColour = RGB(49, 202, 132);
constexpr COLORREF kTextBackColour = RGB(255, 255, 255);
const std::u16string kFontFace = u"微软雅黑";
constexpr std::int32_t kFontHeight = -14;

void SetBarInsets(CWLScale9Image* image) {
  image->SetInsetLeft(kInsetX);
  image->SetInsetRight(kInsetX);
  image->SetInsetTop(kInsetY);
  image->SetInsetBottom(kInsetY);
}

void StyleText(CWLTextControl* text, float height, std::u16string initial) {
  text->SetSize(kTextBoxWidth, height);
  text->SetText(std::move(initial));
  text->SetFont(kFontFace, kFontHeight, true);
  text->SetForegroundColor(kTextColour);
  text->SetBackgroundColor(kTextBackColour);
  text->SetTransparent(true);
}

// Truncation keeps 100% for a full bar: 0.999 still reads 99%. The digits and the sign are ASCII,
// so each char can be widened to UTF-16 as it is.
std::u16string PercentLabel(float fraction) {
  const int whole = static_cast<int>(fraction * 100.0f);  // single precision, truncated
  const std::string digits = std::to_string(whole) + "%";
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

CWndProgressBar::CWndProgressBar(std::string nodeName) : CWLBaseUIPage(kDialogId, std::move(nodeName)) {
  // Must be set before Create, because OnInitDialog reads it to decide whether to compute the
  // screen scale.
  scaleToScreen = true;
}

CWndProgressBar::~CWndProgressBar() = default;

// The order matters: the texts take their size and position from the frame made by
// CreateBarImages, and SetPercent changes nothing visible until the frame, inner bar and
// percentage text all exist.
std::int32_t CWndProgressBar::OnInitPage() {
  CreateBarImages();
  CreateBarTexts();
  SetPercent(0.0f);
  return 0;
}

void CWndProgressBar::CreateBarImages() {
  HWND placeholder = GetDlgItem(GetWindowHandle(), kBarPlaceholderId);
  // Hidden rather than destroyed: its rectangle still sizes both images and is read again to place
  // the status line.
  SetWindowLongW(placeholder, GWL_STYLE, GetWindowLongW(placeholder, GWL_STYLE) & ~static_cast<LONG>(WS_VISIBLE));
  SetWindowPos(placeholder, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);

  frame = new CWLScale9Image("ProgressBarFrame");
  frame->SetImageFromName(u"progressbar_bg.png");
  frame->ApplyAlpha();
  frame->SetZOrder(0);
  frame->SetPositionFromControl(this, placeholder);
  frame->SetAnchor(1);
  frame->SetSizeFromControl(placeholder);
  SetBarInsets(frame);
  AddChild(frame);

  innerBar = new CWLScale9Image("ProgressBarFrame");
  innerBar->SetImageFromName(u"progressbar_inner.png");
  innerBar->ApplyAlpha();
  innerBar->SetZOrder(1);
  innerBar->SetAnchor(1);
  innerBar->SetSizeFromControl(placeholder);
  SetBarInsets(innerBar);
  frame->AddChild(innerBar);
}

void CWndProgressBar::CreateBarTexts() {
  const Vector2f barSize = frame->GetContentSize();

  percentText = new CWLTextControl("ProgressBarPercent");
  StyleText(percentText, barSize.y, u"0%");
  percentText->SetAnchor(4);
  percentText->SetAlignment(4);
  // Positions are relative to the frame, the text's parent. For a bar of 400 by 20 the percentage
  // sits at (436, 10), 36 past the right end and halfway down.
  percentText->MoveX(barSize.x + kTextGap);
  percentText->MoveY(barSize.y / 2.0f);
  frame->AddChild(percentText);

  RECT pageRect{};
  RECT barRect{};
  GetWindowRect(GetWindowHandle(), &pageRect);
  GetWindowRect(GetDlgItem(GetWindowHandle(), kBarPlaceholderId), &barRect);
  const float left = static_cast<float>(barRect.left - pageRect.left);
  const float right = static_cast<float>(barRect.right - pageRect.left);
  const float bottom = static_cast<float>(barRect.bottom - pageRect.top);

  descriptionText = new CWLTextControl("ProgressBarDescription");
  StyleText(descriptionText, barSize.y, u"Loading...");
  descriptionText->SetAnchor(0);
  descriptionText->SetAlignment(2);
  // Relative to the page, unlike the percentage. A bar from 50 to 450 with its bottom at 100 puts
  // the line at (250, 136), centred under it.
  descriptionText->SetPosition(left + (right - left) / 2.0f, bottom + kTextGap);
  AddChild(descriptionText);
}

void CWndProgressBar::SetPercent(float fraction) {
  float f = fraction;
  // Every comparison with a NaN is false, so it needs its own test to be caught.
  if (std::isnan(f) || f > 1.0f) f = 1.0f;
  if (f < 0.0f) f = 0.0f;
  percent = f;
  // Before the window is initialised there is no bar to resize.
  if (frame == nullptr || innerBar == nullptr || percentText == nullptr) return;

  const Vector2f barSize = frame->GetContentSize();
  const float target = barSize.x * f;
  const RectF insets = innerBar->GetInsets();
  const float caps = insets.left + insets.right;
  // With a 400-wide bar and caps totalling 38, 5% gives a target of 20: the image is kept 38 wide
  // and scaled by 20/38. At 50% the target of 200 is set directly. The division cannot meet a
  // zero, as caps is greater than a target that is never negative.
  if (caps > target) {
    // Squeezed: the two end caps keep their shape and shrink together.
    innerBar->SetSize(caps, barSize.y);
    innerBar->SetScaleX(target / caps);
  } else {
    // Undoes the scale an earlier, squeezed step may have left.
    innerBar->SetScaleX(1.0f);
    innerBar->SetSize(target, barSize.y);
  }
  // An empty bar draws nothing at all, not even a rounded-up sliver.
  innerBar->SetVisible(target > 0.0f);
  percentText->SetText(PercentLabel(f));
  innerBar->Invalidate(nullptr);
  // Paints within this call instead of waiting for the next Update, so progress shows even while
  // the caller keeps the thread busy.
  FlushRedraw();
}

void CWndProgressBar::SetDescription(const std::u16string& text) {
  // Text given before initialisation is dropped, not kept for later.
  if (descriptionText != nullptr) descriptionText->SetText(text);
}
