// The device-context table as the GDI stand-in sees it. GetDC/ReleaseDC live
// in this library; memory DCs made by the GDI stand-in go into the same
// table, so any HDC can be looked up in one place. Each DC carries an opaque
// slot for the drawing layer's state (selected objects, colours, clip).
#pragma once

#include <memory>
#include <optional>

#include "win32/types.h"

namespace winsim::internal {

enum class DcKind { Screen, Window, Memory };

struct DcInfo {
  DcKind kind = DcKind::Screen;
  HWND window = nullptr;              // the window a window DC draws into
  std::shared_ptr<void> drawingState;  // owned by the drawing layer
};

HDC RegisterDc(DcKind kind, HWND window, std::shared_ptr<void> drawingState);
std::optional<DcInfo> FindDc(HDC dc);
// Sets the drawing state only when none is set yet; answers the state in use
// (null when dc is not a DC).
std::shared_ptr<void> AttachDcState(HDC dc, std::shared_ptr<void> drawingState);
bool UnregisterDc(HDC dc);
std::size_t LiveDcCount();

}  // namespace winsim::internal
