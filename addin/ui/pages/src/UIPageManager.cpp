#include "ui/pages/UIPageManager.h"

#include <algorithm>

#include <foundation/ThreadInstanceRegistry.h>

#include "ui/pages/WLBaseUIPage.h"

CUIPageManagerImpl::CUIPageManagerImpl()
    : normalCursor(LoadCursorW(nullptr, IDC_ARROW)), handCursor(LoadCursorW(nullptr, IDC_HAND)) {}

void CUIPageManagerImpl::AddPage(CWLBaseUIPage* page) {
  Add(page);
  pages.push_back(page);
}

void CUIPageManagerImpl::RemovePage(CWLBaseUIPage* page) {
  Remove(page);
  auto it = std::find(pages.begin(), pages.end(), page);
  if (it != pages.end()) pages.erase(it);
}

CWLBaseUIPage* CUIPageManagerImpl::GetTopPage() const { return pages.empty() ? nullptr : pages.back(); }

void CUIPageManagerImpl::Update(float dt) {
  CommitPending();
  // The walk goes over a copy: a page's step may add, remove or delete pages.
  for (const auto& [page, state] : Snapshot()) {
    if (state != async_item_state::kActive) continue;
    if (!BeginUse(page)) continue;
    page->Update(dt);
    EndUse(page, true);
  }
  PurgeRemoved();
}

void CUIPageManagerImpl::SendPageMessage(std::int32_t dialogId, std::string text, std::int32_t value) {
  DeliverPageMessage(&dialogId, text, value);
}

void CUIPageManagerImpl::BroadcastPageMessage(std::string text, std::int32_t value) {
  DeliverPageMessage(nullptr, text, value);
}

void CUIPageManagerImpl::DeliverPageMessage(const std::int32_t* dialogId, const std::string& text,
                                            std::int32_t value) {
  for (const auto& [page, state] : Snapshot()) {
    if (state != async_item_state::kActive) continue;
    // The id is read only from a page that is still active, never from one
    // removed (and perhaps deleted) since the snapshot.
    if (GetState(page) != async_item_state::kActive) continue;
    if (dialogId != nullptr && page->GetDialogId() != *dialogId) continue;
    if (!BeginUse(page)) continue;
    page->OnPageMessage(text, value);
    EndUse(page, true);
  }
}

CUIPageManagerImpl* GetThreadPageRegistry() { return &GetThreadInstanceOf<CUIPageManagerImpl>(); }
