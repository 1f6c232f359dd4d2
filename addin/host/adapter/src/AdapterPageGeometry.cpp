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

COfficeDocAdapter::PageBox COfficeDocAdapter::PageSheetBox(Word::_Document* document, std::int32_t page) {
  const auto range =
      document->GetActiveWindow()->GetActivePane()->GetPages()->GetItem(page)->GetRectangles()->GetItem(1)->GetRange();
  const Word::Window::Rect at = wordApplication_->GetActiveWindow()->PointOf(range.Get());
  const float fromLeft = InformationFloat(range.Get(), 5);
  const float fromTop = InformationFloat(range.Get(), 6);
  PageBox box;
  box.left = static_cast<float>(at.left) - PointsToPixels(fromLeft, Word::LongArg(0));
  box.top = static_cast<float>(at.top) - PointsToPixels(fromTop, Word::LongArg(1));
  const auto setup = range->GetPageSetup();
  box.right = box.left + PointsToPixels(setup->GetPageWidth(), Word::LongArg(0));
  box.bottom = box.top + PointsToPixels(setup->GetPageHeight(), Word::LongArg(1));
  return box;
}

std::int32_t COfficeDocAdapter::GetPageAtPoint(std::int32_t x, std::int32_t y) {
  const std::int32_t count = GetPageCount();
  std::int32_t page = GetPageIndexAtScroll(static_cast<float>(x), static_cast<float>(y));
  const auto document = ActiveWordDocument();
  if (page < 1 || !document) return 0;
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  // Pages stand one below the other: walk from the estimate towards the
  // point, and stop where the point falls between two pages.
  int direction = 0;
  while (page >= 1 && page <= count) {
    const PageBox box = PageSheetBox(document.Get(), page);
    const int towards = py < box.top ? -1 : py >= box.bottom ? 1 : 0;
    if (towards == 0) return box.left <= px && px < box.right ? page : 0;
    if (direction != 0 && towards != direction) return 0;
    direction = towards;
    page += towards;
  }
  return 0;
}

std::int32_t COfficeDocAdapter::GetPageIndexAtPoint(std::int32_t x, std::int32_t y) {
  const std::int32_t page = GetPageAtPoint(x, y);
  return page != 0 ? page : GetPageIndexAtScroll(static_cast<float>(x), static_cast<float>(y));
}

bool COfficeDocAdapter::GetPageRectAtPosition(std::int32_t x, std::int32_t y) {
  std::int32_t page = 0;
  try {
    page = GetPageAtPoint(x, y);
  } catch (const _com_error&) {
    // No page measured: the point is outside.
  }
  if (page != 0) return true;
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
