// What the dialog manager keeps for each dialog.
#pragma once

#include "win32/dialog.h"

namespace winsim::detail {

struct DialogState {
  int baseX = 8;  // dialog base units, in pixels
  int baseY = 16;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND savedFocus = nullptr;
};

}  // namespace winsim::detail
