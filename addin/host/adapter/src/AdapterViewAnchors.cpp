// View anchors: what was at the screen centre, so that the view can be put
// back exactly after an operation has scrolled it; and the scroll-bar size,
// which is measured by scrolling and so needs one.
#include <cstdlib>

#include <foundation/environment/AppEnvironment.h>

#include "ScopedDocumentChanges.h"
#include "host/adapter/OfficeDocAdapter.h"

using host_adapter::detail::ScreenUpdatingOff;
using winsim::com::Ptr;

namespace {

constexpr char kScrollBarSizeAnchor[] = "OnFlushScrollBarSizeCache";

void EraseAnchor(COfficeDocState& state, const std::string& key) {
  state.viewAnchors.erase(key);
  state.anchorHeights.erase(key);
}

}  // namespace

void COfficeDocAdapter::SaveViewAnchor(const std::string& key) {
  COfficeDocState* state = GetActiveDocState();
  if (state == nullptr) return;
  if (IsSpreadsheetHost()) {
    state->viewAnchors[key] = std::make_unique<ViewAnchor>();
    return;
  }
  if (!IsWordLike()) return;
  const ScreenSizeF screen = GetAppEnvironment().GetScreenSize();
  const auto window = wordApplication_->GetActiveWindow();
  const auto found = window->GetRangeFromPoint(static_cast<long>(screen.width / 2), static_cast<long>(screen.height / 2));
  auto anchor = std::make_unique<ViewAnchor>();
  std::int32_t width = 0, height = 0;
  // No text at the centre (the document window does not cover it): there
  // is nothing to come back to, and an older anchor would lead elsewhere.
  if (!found || found->QueryInterface(Word::IID_Range, anchor->range.OutVoid()) < 0 ||
      !GetObjectScreenRect(window.Get(), anchor->range.Get(), anchor->screenLeft, anchor->screenTop, width, height)) {
    EraseAnchor(*state, key);
    return;
  }
  state->viewAnchors[key] = std::move(anchor);
}

void COfficeDocAdapter::RestoreViewAnchor(const std::string& key, bool erase) {
  COfficeDocState* state = GetActiveDocState();
  if (state == nullptr) return;
  const auto found = state->viewAnchors.find(key);
  if (IsWordLike() && found != state->viewAnchors.end() && found->second->range) {
    const ViewAnchor& anchor = *found->second;
    const std::int32_t wanted = anchor.screenTop;
    const auto window = wordApplication_->GetActiveWindow();
    auto readTop = [&](std::int32_t& top) {
      std::int32_t left = 0, width = 0, height = 0;
      return GetObjectScreenRect(window.Get(), anchor.range.Get(), left, top, width, height);
    };
    window->ScrollIntoViewOf(anchor.range.Get());
    std::int32_t top = 0;
    if (readTop(top)) {
      const long step = top < wanted ? -1 : 1;
      // Scrolling down moves the text up: step until the range reaches or
      // passes its old height, or the window cannot scroll further.
      for (;;) {
        window->SmallScrollDown(step);
        const std::int32_t before = top;
        if (!readTop(top) || top == before) break;
        if (step < 0 ? top >= wanted : top <= wanted) break;
      }
      const std::int32_t passed = std::abs(top - wanted);
      window->SmallScrollDown(-step);
      if (readTop(top) && passed < std::abs(top - wanted)) window->SmallScrollDown(step);
    }
  }
  if (erase) EraseAnchor(*state, key);
}

std::int32_t COfficeDocAdapter::RefreshScrollBarSize() {
  COfficeDocState* state = GetActiveDocState();
  if (state == nullptr) return 0;
  if (!IsWordLike()) {
    state->scrollBarSize = 0;
    return 0;
  }
  ScreenUpdatingOff quiet(*this);
  // Without text at the screen centre there is no anchor; the view then
  // goes back to its scroll percentage rather than stay at the end.
  const std::int32_t former = GetVerticalScroll();
  SaveViewAnchor(kScrollBarSizeAnchor);
  const bool anchored = state->viewAnchors.count(kScrollBarSizeAnchor) != 0;
  auto putBack = [&] {
    if (anchored) {
      RestoreViewAnchor(kScrollBarSizeAnchor, true);
    } else {
      SetVerticalScroll(former);
    }
  };
  try {
    SetVerticalScroll(100);
    state->scrollBarSize = 100 - GetVerticalScroll();
  } catch (const _com_error&) {
    // The view goes back before the error reaches the caller.
    try {
      putBack();
    } catch (const _com_error&) {
    }
    EraseAnchor(*state, kScrollBarSizeAnchor);
    throw;
  }
  putBack();
  return state->scrollBarSize;
}
