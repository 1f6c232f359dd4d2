// Double clicks: the system turns a second press of the same button on the
// same window, soon enough and near enough to the first, into ..BUTTONDBLCLK
// when the window's class asks for it (CS_DBLCLKS). The press after a double
// click starts over.
#pragma once

#include "win32/types.h"

namespace winsim::detail {

// The message to post for a press (WM_LBUTTONDOWN and its siblings) on the
// window at the screen point: the press itself or its double click.
UINT PressMessageFor(UINT downMessage, HWND target, POINT screen);

// The largest distance a second click may stray in each direction, half of
// SM_CXDOUBLECLK / SM_CYDOUBLECLK (4 pixels on a standard desktop).
inline constexpr int kDoubleClickSlack = 2;

}  // namespace winsim::detail
