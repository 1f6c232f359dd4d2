// Cursors and icons: the system's shared cursors, icons made from bitmaps
// and the current cursor. As on Windows an icon keeps copies of the bitmaps
// it was made from (the caller deletes its own right after), and
// GetIconInfo hands out copies the caller deletes. The copies are made by
// the GDI stand-in through winsim/internal/gdi_bridge.h.
#include <atomic>
#include <map>
#include <mutex>

#include "log.h"
#include "win32/cursor.h"
#include "win32/kernel.h"
#include "winsim/internal/gdi_bridge.h"
#include "winsim/testing.h"

using winsim::detail::Log;

namespace {

// The record owns the bitmaps in info. System cursors have none, and a null hbmMask is how
// CopyIcon and GetIconInfo recognise them.
struct IconRecord {
  ICONINFO info;
  bool shared;  // a system cursor: never destroyed
};

// Guarded by mutex. Cursors and icons live in one map, keyed by handle value. next only grows, so
// the handle of a destroyed icon is not given to a later one and stays recognisably stale.
struct CursorState {
  std::mutex mutex;
  std::map<std::uintptr_t, IconRecord> icons;
  std::uintptr_t next = 0x58000010;
  HCURSOR current = nullptr;
  int showCount = 0;
  std::vector<HCURSOR> history;
};

// Never deleted, so that calls during the destruction of static objects still work.
CursorState& State() {
  static CursorState* const state = new CursorState;
  return *state;
}

constexpr WORD kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643, 32644,
                                   32645, 32646, 32648, 32649, 32650, 32651};

// The handle is computed from the id, so loading a resource twice gives the same one: 32512
// (0x7F00) becomes 0x57007F00. A 16-bit id reaches at most 0x5700FFFF, below the created icons,
// which start at 0x58000010.
HICON SystemHandle(WORD id) { return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x57000000u + id)); }

HICON LoadSystem(HINSTANCE instance, LPCWSTR name, const char* function) {
  // A name that passes IS_INTRESOURCE is a 16-bit number in pointer form, which makes the cast to
  // WORD below lossless. Names given as text, and resources of a module, stop here.
  if (instance != nullptr || !IS_INTRESOURCE(name)) {
    Log().warn("{}: only the system's cursors and icons are modelled", function);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  if (std::find(std::begin(kSystemCursors), std::end(kSystemCursors), id) == std::end(kSystemCursors)) {
    Log().warn("{}: system resource {} is not modelled", function, id);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const HICON handle = SystemHandle(id);
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // try_emplace leaves an existing record alone, so repeated loads share one entry.
  state.icons.try_emplace(reinterpret_cast<std::uintptr_t>(handle), IconRecord{ICONINFO{FALSE, 0, 0, nullptr, nullptr}, true});
  return handle;
}

}  // namespace

extern "C" HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) { return LoadSystem(instance, name, "LoadCursorW"); }

extern "C" HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return LoadSystem(instance, name, "LoadIconW"); }

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Null is valid and means no cursor. An unknown handle changes nothing, and the answer is then
  // the cursor that stays current.
  if (cursor != nullptr && !state.icons.contains(reinterpret_cast<std::uintptr_t>(cursor))) {
    Log().warn("SetCursor: {} is not a cursor", static_cast<const void*>(cursor));
    return state.current;
  }
  const HCURSOR previous = state.current;
  state.current = cursor;
  // Repeats in a row are recorded once: setting A, A, B, A leaves A, B, A in the history.
  if (state.history.empty() || state.history.back() != cursor) state.history.push_back(cursor);
  return previous;
}

extern "C" HCURSOR GetCursor() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.current;
}

extern "C" int ShowCursor(BOOL show) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // The answer is the count after the change: from 0, two hides and one show give -1, -2, -1.
  state.showCount += show ? 1 : -1;
  return state.showCount;
}

namespace {

// Copies of an icon's two bitmaps (the colour one may be absent); false
// when GDI is missing or a handle is no bitmap.
bool CopyBitmaps(const ICONINFO& from, ICONINFO& to, const char* function) {
  const auto* gdi = winsim::internal::Gdi();
  if (gdi == nullptr) {
    Log().warn("{}: no GDI in this process to copy the icon's bitmaps", function);
    return false;
  }
  // Brings over the fields that are not bitmaps. Both handles are replaced right after, so that to
  // does not share bitmaps with from.
  to = from;
  to.hbmMask = gdi->copyBitmap(from.hbmMask);
  to.hbmColor = from.hbmColor == nullptr ? nullptr : gdi->copyBitmap(from.hbmColor);
  if (to.hbmMask != nullptr && (from.hbmColor == nullptr || to.hbmColor != nullptr)) return true;
  Log().warn("{}: {} or {} is not a bitmap", function, static_cast<const void*>(from.hbmMask),
             static_cast<const void*>(from.hbmColor));
  // One of the two copies may have worked; it is deleted here so that a failed call leaves no
  // bitmap without an owner.
  if (to.hbmMask != nullptr) gdi->deleteObject(to.hbmMask);
  if (to.hbmColor != nullptr) gdi->deleteObject(to.hbmColor);
  return false;
}

void DeleteBitmaps(const ICONINFO& info) {
  const auto* gdi = winsim::internal::Gdi();
  if (gdi == nullptr) return;
  if (info.hbmMask != nullptr) gdi->deleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) gdi->deleteObject(info.hbmColor);
}

}  // namespace

extern "C" HICON CreateIconIndirect(PICONINFO info) {
  if (info == nullptr || info->hbmMask == nullptr) {
    // Windows needs the mask bitmap; a colour bitmap alone is refused.
    Log().warn("CreateIconIndirect: no mask bitmap");
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ICONINFO copies{};
  // The new record gets copies, and the caller's bitmaps stay the caller's. Copying comes before
  // the lock and before a handle is drawn, so a failure leaves the state unchanged.
  if (!CopyBitmaps(*info, copies, "CreateIconIndirect")) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto handle = reinterpret_cast<HICON>(state.next);
  state.next += 0x10;
  state.icons.emplace(reinterpret_cast<std::uintptr_t>(handle), IconRecord{copies, false});
  return handle;
}

// Built from the two public calls: GetIconInfo hands out temporary copies, CreateIconIndirect
// copies those again for the new icon, and the temporary ones are deleted. An icon with mask and
// colour takes four bitmap copies and two deletions. Must run without the state lock, which both
// calls take themselves and which is not recursive.
extern "C" HICON CopyIcon(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return nullptr;
  if (info.hbmMask == nullptr) return icon;  // a system cursor is shared
  HICON copy = CreateIconIndirect(&info);
  DeleteBitmaps(info);
  return copy;
}

extern "C" BOOL GetIconInfo(HICON icon, PICONINFO info) {
  ICONINFO kept{};
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = state.icons.find(reinterpret_cast<std::uintptr_t>(icon));
    if (found == state.icons.end() || info == nullptr) {
      SetLastError(ERROR_INVALID_CURSOR_HANDLE);
      return FALSE;
    }
    // Only the handles are read under the lock; the bitmaps are copied after it is released.
    kept = found->second.info;
  }
  if (kept.hbmMask == nullptr) {  // a system cursor: no bitmaps to hand out
    *info = kept;
    return TRUE;
  }
  if (!CopyBitmaps(kept, *info, "GetIconInfo")) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

namespace {

// Shared by DestroyIcon and DestroyCursor, which differ only in the name they log, so either one
// destroys a handle of either kind. A system cursor answers TRUE and stays loaded.
BOOL Destroy(HICON icon, const char* function) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.icons.find(reinterpret_cast<std::uintptr_t>(icon));
  if (found == state.icons.end()) {
    Log().warn("{}: {} is not an icon or cursor", function, static_cast<const void*>(icon));
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  if (found->second.shared) return TRUE;  // the system's own stay
  DeleteBitmaps(found->second.info);
  state.icons.erase(found);
  // Otherwise GetCursor would go on handing out a handle that no longer has a record. The history
  // keeps the old value.
  if (state.current == icon) state.current = nullptr;
  return TRUE;
}

}  // namespace

extern "C" BOOL DestroyIcon(HICON icon) { return Destroy(icon, "DestroyIcon"); }

extern "C" BOOL DestroyCursor(HCURSOR cursor) { return Destroy(cursor, "DestroyCursor"); }

namespace winsim::testing {

// Returns a copy, so later SetCursor calls do not change a list a test already holds.
std::vector<HCURSOR> CursorHistory() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.history;
}

std::size_t LiveIconCount() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Counts only icons made by CreateIconIndirect, directly or through CopyIcon; loading system
  // cursors does not change the number.
  return static_cast<std::size_t>(
      std::count_if(state.icons.begin(), state.icons.end(), [](const auto& entry) { return !entry.second.shared; }));
}

}  // namespace winsim::testing
