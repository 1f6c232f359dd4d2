// The slot each window keeps for its pixels. It has its own lock so that the
// drawing layer never holds the window table's lock while it draws.
#pragma once

#include <memory>
#include <mutex>

#include "winsim/internal/windows_view.h"

namespace winsim::detail {

struct WindowSurfaceSlot {
  std::mutex mutex;
  winsim::internal::WindowSurface surface;
};

}  // namespace winsim::detail
