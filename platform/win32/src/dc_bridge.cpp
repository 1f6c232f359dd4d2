// The DC table's face towards the GDI stand-in (winsim/internal/dc_registry.h).
#include "dc_object.h"
#include "winsim/internal/dc_registry.h"

namespace winsim::internal {

namespace {
// The two DcKind enums are separate types, so kinds are matched by name, not cast, and either enum
// can be reordered freely. A new kind needs a case in both switches, or it comes out as Memory.
detail::DcKind ToDetail(DcKind kind) {
  switch (kind) {
    case DcKind::Screen: return detail::DcKind::Screen;
    case DcKind::Window: return detail::DcKind::Window;
    case DcKind::Memory: return detail::DcKind::Memory;
  }
  return detail::DcKind::Memory;
}
DcKind FromDetail(detail::DcKind kind) {
  switch (kind) {
    case detail::DcKind::Screen: return DcKind::Screen;
    case detail::DcKind::Window: return DcKind::Window;
    case detail::DcKind::Memory: return DcKind::Memory;
  }
  return DcKind::Memory;
}
}  // namespace

HDC RegisterDc(DcKind kind, HWND window, std::shared_ptr<void> drawingState) {
  auto dc = std::make_unique<detail::DcObject>();
  dc->kind = ToDetail(kind);
  dc->window = window;
  dc->drawingState = std::move(drawingState);
  return detail::DcTable::Instance().Insert(std::move(dc));
}

// Find hands over its own copy of the record, so nothing here points into the table. DcInfo shares
// ownership of the drawing state, which therefore stays alive for the caller even if the DC is
// unregistered meanwhile.
std::optional<DcInfo> FindDc(HDC dc) {
  const auto found = detail::DcTable::Instance().Find(dc);
  if (found == nullptr) return std::nullopt;
  return DcInfo{FromDetail(found->kind), found->window, found->drawingState};
}

std::shared_ptr<void> AttachDcState(HDC dc, std::shared_ptr<void> drawingState) {
  return detail::DcTable::Instance().AttachState(dc, std::move(drawingState));
}

bool UnregisterDc(HDC dc) { return detail::DcTable::Instance().Remove(dc); }

std::size_t LiveDcCount() { return detail::DcTable::Instance().Count(); }

}  // namespace winsim::internal
