// The clipboard: opened by one thread at a time; it owns the handles given
// to SetClipboardData and frees them when replaced or emptied.
#include <map>
#include <mutex>

#include "clipboard_handles.h"
#include "log.h"
#include "window_manager.h"
#include "win32/clipboard.h"
#include "win32/global_memory.h"
#include "win32/kernel.h"
#include "winsim/clipboard_testing.h"

using winsim::detail::ClipboardHandleLives;
using winsim::detail::Log;
using winsim::detail::ReleaseClipboardHandle;

namespace {

// The mutex guards every field but is held only within one call. What reserves the clipboard
// between OpenClipboard and CloseClipboard is openedBy, where 0 means closed. The map holds at
// most one handle per format.
struct ClipboardState {
  std::mutex mutex;
  DWORD openedBy = 0;  // thread
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
};

// Allocated once and never deleted, so calls made while static objects are being destroyed still
// find it.
ClipboardState& State() {
  static ClipboardState* const state = new ClipboardState;
  return *state;
}

// Call it with the mutex held, since openedBy changes under it.
bool OpenedByMe(ClipboardState& state) { return state.openedBy == GetCurrentThreadId(); }

}  // namespace

extern "C" BOOL OpenClipboard(HWND owner) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // The thread that has the clipboard open may open it again. That only replaces openWindow; opens
  // are not counted, so a single CloseClipboard ends them all.
  if (state.openedBy != 0 && !OpenedByMe(state)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  state.openedBy = GetCurrentThreadId();
  state.openWindow = owner;
  return TRUE;
}

extern "C" BOOL CloseClipboard() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!OpenedByMe(state)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  // data and owner stay as they are, so the contents outlive the open and close pair.
  state.openedBy = 0;
  state.openWindow = nullptr;
  return TRUE;
}

extern "C" BOOL EmptyClipboard() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!OpenedByMe(state)) {
    Log().warn("EmptyClipboard: the clipboard is not open");
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  for (const auto& [format, handle] : state.data) ReleaseClipboardHandle(format, handle, "EmptyClipboard");
  state.data.clear();
  // Ownership changes only here, not in OpenClipboard: the window given there becomes the owner
  // once the old contents are gone, or nobody does if it was null.
  state.owner = state.openWindow;
  return TRUE;
}

extern "C" HANDLE SetClipboardData(UINT format, HANDLE data) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!OpenedByMe(state)) {
    Log().warn("SetClipboardData: the clipboard is not open");
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (data == nullptr) {
    Log().warn("SetClipboardData: delayed rendering is not modelled");
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Checked before the slot is touched, so a refused handle leaves the format's earlier content in
  // place and still belongs to the caller.
  if (!ClipboardHandleLives(format, data)) {
    Log().warn("SetClipboardData: {} is no {} for format {}", static_cast<const void*>(data),
               format == CF_BITMAP ? "bitmap" : "global memory block", format);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto& slot = state.data[format];
  // Setting the same handle twice must not release it, or the slot would keep a freed object. For
  // a new format the slot starts as null and there is nothing to release.
  if (slot != nullptr && slot != data) ReleaseClipboardHandle(format, slot, "SetClipboardData");
  slot = data;
  return data;
}

extern "C" HANDLE GetClipboardData(UINT format) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!OpenedByMe(state)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // The handle is only lent: it stays in the map and the caller must not free it. An absent format
  // gives null without setting an error.
  const auto found = state.data.find(format);
  return found == state.data.end() ? nullptr : found->second;
}

// Needs no OpenClipboard, unlike the calls that read or change the data.
extern "C" BOOL IsClipboardFormatAvailable(UINT format) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.data.contains(format) ? TRUE : FALSE;
}

extern "C" HWND GetClipboardOwner() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.owner;
}

extern "C" UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (name == nullptr || *name == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return winsim::detail::RegisteredMessage(name);
}

namespace winsim::testing {

std::vector<ClipboardEntry> ClipboardContents() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<ClipboardEntry> entries;
  // Liveness is checked at the time of this call, so a handle freed behind the clipboard's back is
  // still listed, but marked as dead.
  for (const auto& [format, handle] : state.data)
    entries.push_back({format, handle, ClipboardHandleLives(format, handle)});
  return entries;
}

}  // namespace winsim::testing
