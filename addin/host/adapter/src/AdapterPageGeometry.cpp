// The page figures of Word-like documents in screen pixels: the first page
// and the margins measured once per seal operation, the page setup of the
// text under a point, and the screen rectangle of a page.
#include <foundation/prompts/PromptMessenger.h>

#include "ScopedDocumentChanges.h"
#include "Version12Unlock.h"
#include "host/adapter/OfficeDocAdapter.h"

using host_adapter::detail::ScopedUnlock;
using winsim::com::Ptr;

namespace {

// A number the host answers in a variant (Information), as the type asked for.
template <VARTYPE type>
VARIANT AsType(VARIANT value) {
  VARIANT converted{};
  const HRESULT hr = VariantChangeType(&converted, &value, 0, type);
  VariantClear(&value);
  Word::detail::Check(hr);
  return converted;
}

float InformationFloat(Word::Range* range, long type) { return AsType<VT_R4>(range->GetInformation(type)).fltVal; }
long InformationLong(Word::Range* range, long type) { return AsType<VT_I4>(range->GetInformation(type)).lVal; }

}  // namespace

float COfficeDocAdapter::PointsToPixels(float points, VARIANT vertical) {
  float pixels = 0;
  Word::detail::Check(wordApplication_->PointsToPixels(points, &vertical, &pixels));
  return pixels;
}

void COfficeDocAdapter::RefreshPageMetrics() {
  if (!IsWordLike()) return;
  const auto document = ActiveWordDocument();
  if (!document) return;
  ScopedUnlock unlock(*this, true, true);
  const auto page = document->GetActiveWindow()->GetPanes()->GetItem(1)->GetPages()->GetItem(1);
  const double width = PointsToPixels(static_cast<float>(page->GetWidth()), Word::LongArg(0));
  const double height = PointsToPixels(static_cast<float>(page->GetHeight()), Word::LongArg(-1));
  const auto setup = document->GetPageSetup();
  const double left = PointsToPixels(setup->GetLeftMargin(), Word::Missing());
  const double right = PointsToPixels(setup->GetRightMargin(), Word::Missing());
  const double top = PointsToPixels(setup->GetTopMargin(), Word::Missing());
  const double bottom = PointsToPixels(setup->GetBottomMargin(), Word::Missing());
  unlock.Relock();
  COfficeDocState* state = StateOf(document.Get());
  state->pageWidth = width;
  state->pageHeight = height;
  state->leftMargin = left;
  state->rightMargin = right;
  state->topMargin = top;
  state->bottomMargin = bottom;
}

double COfficeDocAdapter::CachedPageValue(double COfficeDocState::*value) {
  if (!IsWordLike()) return 0;
  const COfficeDocState* state = GetActiveDocState();
  return state != nullptr ? state->*value : 0;
}

double COfficeDocAdapter::GetCachedPageWidth() { return CachedPageValue(&COfficeDocState::pageWidth); }
double COfficeDocAdapter::GetCachedPageHeight() { return CachedPageValue(&COfficeDocState::pageHeight); }
double COfficeDocAdapter::GetCachedLeftMargin() { return CachedPageValue(&COfficeDocState::leftMargin); }
double COfficeDocAdapter::GetCachedRightMargin() { return CachedPageValue(&COfficeDocState::rightMargin); }
double COfficeDocAdapter::GetCachedTopMargin() { return CachedPageValue(&COfficeDocState::topMargin); }
double COfficeDocAdapter::GetCachedBottomMargin() { return CachedPageValue(&COfficeDocState::bottomMargin); }

float COfficeDocAdapter::PageSetupValueAtPoint(std::int32_t x, std::int32_t y, float (Word::PageSetup::*value)()) {
  if (!IsWordLike() || !wordApplication_) return 0;
  try {
    const auto found = wordApplication_->GetActiveWindow()->GetRangeFromPoint(x, y);
    Ptr<Word::Range> range;
    if (!found || found->QueryInterface(Word::IID_Range, range.OutVoid()) < 0) return 0;
    return (range->GetPageSetup().Get()->*value)();
  } catch (const _com_error&) {
    return 0;
  }
}

float COfficeDocAdapter::GetLeftMarginAtPoint(std::int32_t x, std::int32_t y) {
  return PageSetupValueAtPoint(x, y, &Word::PageSetup::GetLeftMargin);
}
float COfficeDocAdapter::GetRightMarginAtPoint(std::int32_t x, std::int32_t y) {
  return PageSetupValueAtPoint(x, y, &Word::PageSetup::GetRightMargin);
}
float COfficeDocAdapter::GetTopMarginAtPoint(std::int32_t x, std::int32_t y) {
  return PageSetupValueAtPoint(x, y, &Word::PageSetup::GetTopMargin);
}
float COfficeDocAdapter::GetBottomMarginAtPoint(std::int32_t x, std::int32_t y) {
  return PageSetupValueAtPoint(x, y, &Word::PageSetup::GetBottomMargin);
}
float COfficeDocAdapter::GetPageWidthAtPoint(std::int32_t x, std::int32_t y) {
  return PageSetupValueAtPoint(x, y, &Word::PageSetup::GetPageWidth);
}
float COfficeDocAdapter::GetPageHeightAtPoint(std::int32_t x, std::int32_t y) {
  return PageSetupValueAtPoint(x, y, &Word::PageSetup::GetPageHeight);
}

bool COfficeDocAdapter::GetPageRectAtPosition(std::int32_t x, std::int32_t y) {
  float left = 0, top = 0, width = 0, height = 0;
  try {
    const std::int32_t page = GetPageIndexAtScroll(static_cast<float>(x), static_cast<float>(y));
    const auto document = ActiveWordDocument();
    if (document) {
      const auto range =
          document->GetActiveWindow()->GetActivePane()->GetPages()->GetItem(page)->GetRectangles()->GetItem(1)->GetRange();
      const Word::Window::Rect at = wordApplication_->GetActiveWindow()->PointOf(range.Get());
      const float fromLeft = InformationFloat(range.Get(), 5);
      const float fromTop = InformationFloat(range.Get(), 6);
      const float pageLeft = static_cast<float>(at.left) - PointsToPixels(fromLeft, Word::LongArg(0));
      const float pageTop = static_cast<float>(at.top) - PointsToPixels(fromTop, Word::LongArg(1));
      const auto setup = range->GetPageSetup();
      const float pageWidth = PointsToPixels(setup->GetPageWidth(), Word::LongArg(0));
      const float pageHeight = PointsToPixels(setup->GetPageHeight(), Word::LongArg(1));
      left = pageLeft;
      top = pageTop;
      width = pageWidth;
      height = pageHeight;
    }
  } catch (const _com_error&) {
    // The rectangle stays empty: the point is outside it.
  }
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  if (left <= px && px < left + width && top <= py && py < top + height) return true;
  ShowErrorPrompt(10);
  return false;
}

COfficeDocAdapter::ScreenRect COfficeDocAdapter::GetPageScreenRect(std::int32_t page) {
  ScreenRect rect;
  if (!IsWordLike()) return rect;
  const auto document = ActiveWordDocument();
  if (!document) return rect;
  Version12Unlock unlock(*this);
  const auto window = document->GetActiveWindow();
  const auto pages = window->GetPanes()->GetItem(1)->GetPages();
  // The host raises for a page it does not have; beyond the document the
  // rectangle is all zero.
  if (page < 1 || page > pages->GetCount()) return rect;
  const auto rectangles = pages->GetItem(page)->GetRectangles();
  const long count = rectangles->GetCount();
  for (long i = 1; i <= count; ++i) {
    const auto rectangle = rectangles->GetItem(i);
    if (InformationLong(rectangle->GetRange().Get(), 3) != page) continue;
    const Word::Window::Rect at = window->PointOf(rectangle.Get());
    rect = {static_cast<std::int32_t>(at.left), static_cast<std::int32_t>(at.top), static_cast<std::int32_t>(at.width),
            static_cast<std::int32_t>(at.height)};
    break;
  }
  unlock.Relock();
  return rect;
}
