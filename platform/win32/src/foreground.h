#pragma once

#include <vector>

#include "win32/types.h"

namespace winsim::detail {

// A destroyed window stops being the foreground window.
void ForgetForegroundWindows(const std::vector<HWND>& destroyed);

}  // namespace winsim::detail
