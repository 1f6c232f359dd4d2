// Window look-ups the add-in needs around the host's windows. The object has
// no state; any thread may use it.
#pragma once

#include <string_view>

#include "win32/types.h"  // HWND, WCHAR

class CWindowFinder {
 public:
  // Walks every descendant of `parent` in the order the system enumerates
  // them and stops at the first whose class name (up to 260 characters)
  // contains `classText`. True when one was found; `found` is set then.
  bool FindChildWindowByClass(HWND parent, std::u16string_view classText, HWND& found) const;

  // The top of the window's parent chain (the window itself when it has no
  // parent); null for a null window.
  HWND GetTopLevelParent(HWND window) const;

  // True when `ancestor` is on the window's parent chain. The window itself
  // counts, so a click on the document window and one on its children are
  // treated alike.
  bool IsDescendantOf(HWND window, HWND ancestor) const;
};

// The process-wide window finder, made on first use.
CWindowFinder& GetWindowFinder();
