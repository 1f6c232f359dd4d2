// Named places where a seal goes without a click.
#include "AdapterHelpers.h"
#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;
using host_adapter::detail::Wide;

Ptr<Word::Bookmark> COfficeDocAdapter::GetBookmarkRange(const std::string& name) {
  const auto document = ActiveWordDocument();
  if (!document) return {};
  return document->GetBookmarks()->GetItem(Wide(name));
}

bool COfficeDocAdapter::FindBookmarkRange(const std::string& name, float& x, float& y) {
  if (!IsWordLike()) return false;
  try {
    const auto bookmark = GetBookmarkRange(name);
    if (!bookmark) return false;
    const auto range = bookmark->GetRange();
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    if (!GetObjectScreenRect(wordApplication_->GetActiveWindow().Get(), range.Get(), left, top, width, height)) {
      return false;
    }
    x = static_cast<float>(left) + static_cast<float>(width) / 2;
    y = static_cast<float>(top) + static_cast<float>(height) / 2;
    return true;
  } catch (const _com_error&) {
    return false;
  }
}
