/*
 * Searches window trees: downwards for a child by its class name, upwards for the top of a parent
 * chain or for a given ancestor. The downward search passes a ClassSearch on the stack through
 * EnumChildWindows to the callback, which records the first match there. Both upward walks stop
 * after a fixed number of steps.
 */
#include "foundation/codec/WindowFinder.h"

#include "foundation/ThreadInstanceRegistry.h"
#include "win32/user.h"

namespace {

// A parent chain longer than this is a loop, not a window tree.
constexpr int kMaxChainLength = 4096;

struct ClassSearch {
  std::u16string_view classText;
  HWND found = nullptr;
};

BOOL CheckClassName(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<ClassSearch*>(param);
  WCHAR className[260] = {};
  const int length = GetClassNameW(window, className, 260);
  if (length <= 0) return TRUE;
  // A case-sensitive substring match, so "Edit" also finds "RichEdit20W".
  if (std::u16string_view(className, static_cast<std::size_t>(length)).find(search.classText) ==
      std::u16string_view::npos) {
    return TRUE;
  }
  search.found = window;
  return FALSE;  // the first match ends the walk
}

}  // namespace

bool CWindowFinder::FindChildWindowByClass(HWND parent, std::u16string_view classText, HWND& found) const {
  ClassSearch search{classText};
  // The return value is not needed: search.found tells whether a match stopped the walk.
  EnumChildWindows(parent, CheckClassName, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  // The caller's handle is written only on success.
  found = search.found;
  return true;
}

HWND CWindowFinder::GetTopLevelParent(HWND window) const {
  if (window == nullptr) return nullptr;
  for (int step = 0; step < kMaxChainLength; ++step) {
    HWND parent = GetParent(window);
    if (parent == nullptr) return window;
    window = parent;
  }
  return window;
}

bool CWindowFinder::IsDescendantOf(HWND window, HWND ancestor) const {
  if (window == nullptr || ancestor == nullptr) return false;
  for (int step = 0; step < kMaxChainLength && window != nullptr; ++step) {
    // Tested before climbing, so a window counts as its own descendant.
    if (window == ancestor) return true;
    window = GetParent(window);
  }
  return false;
}

CWindowFinder& GetWindowFinder() { return GetProcessSingleton<CWindowFinder>(); }
