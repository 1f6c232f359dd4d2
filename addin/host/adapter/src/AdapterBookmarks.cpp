// Named places where a seal goes without a click: Word bookmarks and the
// names of a worksheet.
#include <array>

#include <foundation/codec/Units.h>

#include "AdapterHelpers.h"
#include "host/adapter/OfficeDocAdapter.h"

using host_adapter::detail::Wide;
using winsim::com::Ptr;

namespace {

// A text argument the caller keeps and frees.
VARIANT TextArg(const std::string& ansi) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = Word::detail::Bstr(Wide(ansi));
  return v;
}

}  // namespace

Ptr<Word::Bookmark> COfficeDocAdapter::GetBookmarkRange(const std::string& name) {
  const auto document = ActiveWordDocument();
  if (!document) return {};
  return document->GetBookmarks()->GetItem(Wide(name));
}

Ptr<Excel::Range> COfficeDocAdapter::GetSheetNamedRange(const std::string& name) {
  if (!IsSpreadsheetHost()) return {};
  const auto sheet = GetActiveWorksheet();
  if (!sheet) return {};
  VARIANT reference = TextArg(name);
  try {
    auto range = sheet->GetRange(reference);
    VariantClear(&reference);
    return range;
  } catch (...) {
    VariantClear(&reference);
    throw;
  }
}

void COfficeDocAdapter::ScrollToBookmark(const std::string& name) {
  VARIANT reference = TextArg(name);
  try {
    if (IsWordLike()) {
      // Bookmarks.Item raises for a name the document does not have.
      if (const auto bookmark = GetBookmarkRange(name)) {
        VARIANT start{};
        start.vt = VT_BOOL;
        start.boolVal = VARIANT_TRUE;
        wordApplication_->GetActiveWindow()->ScrollIntoViewOf(bookmark.Get(), start);
        VARIANT what = Word::LongArg(-1), none = Word::Missing();
        Word::Range* moved = nullptr;
        Word::detail::Check(wordApplication_->GetSelection()->GoTo(&what, &none, &none, &reference, &moved));
        if (moved != nullptr) moved->Release();
      }
    } else if (IsSpreadsheetHost()) {
      excelApplication_->GotoReference(reference);
    }
  } catch (...) {
    VariantClear(&reference);
    throw;
  }
  VariantClear(&reference);
}

bool COfficeDocAdapter::FindBookmarkRange(const std::string& name, float& x, float& y) {
  try {
    if (IsWordLike()) {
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
    }
    if (!IsSpreadsheetHost()) return false;
    const auto range = GetSheetNamedRange(name);
    if (!range) return false;
    const double left = range->GetLeft();
    const double top = range->GetTop();
    // Points from the sheet's corner to pixels at the screen's resolution:
    // the point is not a screen point.
    std::array<float, 4> rect{static_cast<float>(left), static_cast<float>(top),
                              static_cast<float>(left + range->GetWidth()),
                              static_cast<float>(top + range->GetHeight())};
    RectPointsToPixels(rect);
    x = (rect[0] + rect[2]) / 2;
    y = (rect[1] + rect[3]) / 2;
    return true;
  } catch (const _com_error&) {
    return false;
  }
}
