// Test controls of the clipboard (win32/clipboard.h). The clipboard owns
// what SetClipboardData took (a CF_BITMAP is an HBITMAP it deletes with
// DeleteObject). Production code never includes this header.
#pragma once

#include <vector>

#include "win32/types.h"

namespace winsim::testing {

struct ClipboardEntry {
  UINT format;
  HANDLE handle;
  bool live;  // the handle still names a bitmap (CF_BITMAP) or a global block
};

// The formats on the clipboard in ascending order, with their handles.
std::vector<ClipboardEntry> ClipboardContents();

}  // namespace winsim::testing
