// The seal picture under the pointer in Word-like hosts (for the mouse
// hook), and the screen rectangle of a host object.
#include <windows.h>

#include <seal/names/SealObjectName.h>

#include "AdapterHelpers.h"
#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;
using host_adapter::detail::Ansi;

// Finds the first seal picture whose screen rectangle, edges included, holds the pointer.
// FindSealShapeAtPoint filters the shapes by name, in Word also by page, and then asks
// GetObjectScreenRect for the rectangle. That method writes its out values only after GetPoint
// succeeds; for a spreadsheet host it answers true and leaves them as they were.
bool COfficeDocAdapter::GetObjectScreenRect(Word::Window* window, IDispatch* object, std::int32_t& left,
                                            std::int32_t& top, std::int32_t& width, std::int32_t& height) {
  if (IsSpreadsheetHost()) return true;
  if (window == nullptr || object == nullptr) return false;
  long l = 0, t = 0, w = 0, h = 0;
  if (FAILED(window->GetPoint(&l, &t, &w, &h, object))) return false;
  left = static_cast<std::int32_t>(l);
  top = static_cast<std::int32_t>(t);
  width = static_cast<std::int32_t>(w);
  height = static_cast<std::int32_t>(h);
  return true;
}

// The try encloses the whole loop, so a host error at one shape ends the search with an empty
// pointer.
Ptr<Word::Shape> COfficeDocAdapter::FindSealShapeAtPoint(float screenX, float screenY) {
  if (!IsWordLike()) return {};
  try {
    const auto document = ActiveWordDocument();
    if (!document) return {};
    const bool comparePages = IsWord();
    const std::int32_t page = comparePages ? GetPageIndexAtPoint(static_cast<std::int32_t>(screenX), static_cast<std::int32_t>(screenY)) : 0;
    const auto window = wordApplication_->GetActiveWindow();
    const auto shapes = document->GetShapes();
    const long count = shapes->GetCount();
    for (long i = 1; i <= count; ++i) {
      auto shape = shapes->GetItem(i);
      const std::u16string name = shape->GetName();
      if (!IsSealObjectName(name, kSealPictureName)) continue;
      if (comparePages) {
        const std::string key = Ansi(name);
        std::int32_t shapePage = GetDocStateValue(key);
        // A negative value means that no page is stored under this name yet. The page is then read
        // from the shape's anchor and stored, so later calls can skip that request.
        if (shapePage < 0) {
          VARIANT information = shape->GetAnchor()->GetInformation(3);
          VARIANT asLong{};
          const HRESULT hr = VariantChangeType(&asLong, &information, 0, VT_I4);
          // Cleared before Check, which may throw, so that a failed conversion does not leak the
          // source value.
          VariantClear(&information);
          Word::detail::Check(hr);
          shapePage = asLong.lVal;
          SetDocStateValue(key, shapePage);
        }
        // Tested before the rectangle, so a shape on another page costs no GetPoint call.
        if (shapePage != page) continue;
      }
      std::int32_t left = 0, top = 0, width = 0, height = 0;
      if (!GetObjectScreenRect(window.Get(), shape.Get(), left, top, width, height)) continue;
      const float l = static_cast<float>(left), t = static_cast<float>(top);
      if (l <= screenX && screenX <= l + static_cast<float>(width) && t <= screenY &&
          screenY <= t + static_cast<float>(height)) {
        return shape;
      }
    }
  } catch (const _com_error&) {
  }
  return {};
}
