// The page count and the page shown at a screen point in Word-like hosts.
#include <windows.h>

#include "host/adapter/OfficeDocAdapter.h"

// Serves the page count from the active document's cached state, which RefreshPageCount fills from
// the host through ComputePageCount. GetPageIndexAtScroll joins that count with the cached
// scroll-bar size and the live scroll percentage, so its answer is no fresher than the last
// refresh.
std::int32_t COfficeDocAdapter::GetPageCount() {
  if (!IsWordLike()) return 0;
  const COfficeDocState* state = GetActiveDocState();
  return state != nullptr ? state->pageCount : 0;
}

std::int32_t COfficeDocAdapter::ComputePageCount() {
  if (IsSpreadsheetHost()) return 1;
  const auto document = ActiveWordDocument();
  if (!document) return 0;
  VARIANT pages = document->GetRange()->GetInformation(4);
  VARIANT asLong{};
  // The host's value is converted to a long, and pages is cleared before the result is checked, so
  // that a failed conversion does not leave it uncleared.
  const HRESULT hr = VariantChangeType(&asLong, &pages, 0, VT_I4);
  VariantClear(&pages);
  Word::detail::Check(hr);
  return asLong.lVal;
}

std::int32_t COfficeDocAdapter::RefreshPageCount() {
  if (IsSpreadsheetHost()) return 1;
  COfficeDocState* state = GetActiveDocState();
  if (state == nullptr) return 0;
  state->pageCount = ComputePageCount();
  return state->pageCount;
}

std::int32_t COfficeDocAdapter::GetScrollBarSize() {
  const COfficeDocState* state = IsWordLike() ? GetActiveDocState() : nullptr;
  return state != nullptr ? state->scrollBarSize : 0;
}

std::int32_t COfficeDocAdapter::GetVerticalScroll() {
  if (!IsWordLike()) return 0;
  return static_cast<std::int32_t>(wordApplication_->GetActiveWindow()->GetVerticalPercentScrolled());
}

void COfficeDocAdapter::SetVerticalScroll(std::int32_t percent) {
  if (IsWordLike()) wordApplication_->GetActiveWindow()->PutVerticalPercentScrolled(percent);
}

std::int32_t COfficeDocAdapter::GetPageIndexAtScroll(float, float y) {
  const auto pages = static_cast<std::uint32_t>(GetPageCount());
  if (pages == 0) return 0;
  RECT window{};
  GetWindowRect(documentWindow_, &window);
  const float height = static_cast<float>(window.bottom - window.top);
  if (height <= 0.0f) return 0;
  const float per = 100.0f / static_cast<float>(pages);
  const float bar = static_cast<float>(GetScrollBarSize());
  const float position = static_cast<float>(GetVerticalScroll());
  // With 10 pages, 10 percent each, a scroll of 38 gives k = 3 and leaves 2 percent of that page.
  // A bar of 5 turns this into 0.4 window heights, so a point at 0.7 of the height lies beyond it
  // (0.5 > 0.4) and the answer is page 5.
  std::uint32_t k = static_cast<std::uint32_t>(position / per);
  float rest = static_cast<float>(k + 1) * per - position;
  if (bar > 0.0f) rest /= bar;
  const float at = (y - static_cast<float>(window.top)) / height;
  if (static_cast<double>(at) - 0.2 > static_cast<double>(rest)) ++k;
  // At 100 percent k equals the page count, one past the last zero-based index.
  if (k >= pages) k = pages - 1;
  return static_cast<std::int32_t>(k + 1);
}
