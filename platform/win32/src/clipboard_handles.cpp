/*
 * Picks GDI or global memory by clipboard format, both to free a handle and to check that it is
 * alive. The GDI bridge may be absent; a bitmap then cannot be freed and counts as not alive.
 * Failed frees are logged, not returned.
 */
#include "clipboard_handles.h"

#include "log.h"
#include "win32/clipboard.h"
#include "win32/global_memory.h"
#include "win32/kernel.h"
#include "winsim/internal/gdi_bridge.h"

namespace winsim::detail {
namespace {

constexpr DWORD kObjBitmap = 7;  // OBJ_BITMAP of GetObjectType

}  // namespace

void ReleaseClipboardHandle(UINT format, HANDLE handle, const char* why) {
  if (handle == nullptr) return;
  if (format == CF_BITMAP) {
    const auto* gdi = internal::Gdi();
    if (gdi == nullptr) {
      Log().error("{}: CF_BITMAP {} cannot be freed: no GDI in this process", why, static_cast<const void*>(handle));
      return;
    }
    if (!gdi->deleteObject(static_cast<HGDIOBJ>(handle)))
      Log().error("{}: CF_BITMAP {} was already deleted (double free)", why, static_cast<const void*>(handle));
    return;
  }
  // GlobalFree logs a stale handle itself; say who freed it twice.
  if (GlobalFree(handle) != nullptr)
    Log().error("{}: clipboard format {} block {} was already freed (double free)", why, format, static_cast<const void*>(handle));
}

bool ClipboardHandleLives(UINT format, HANDLE handle) {
  if (handle == nullptr) return false;
  if (format == CF_BITMAP) {
    const auto* gdi = internal::Gdi();
    return gdi != nullptr && gdi->objectType(static_cast<HGDIOBJ>(handle)) == kObjBitmap;
  }
  // A size of 0 alone does not prove a stale handle, so the error is cleared first and 0 counts as
  // dead only together with ERROR_INVALID_HANDLE. The caller's last error is lost on the way.
  SetLastError(ERROR_SUCCESS);
  return GlobalSize(handle) != 0 || GetLastError() != ERROR_INVALID_HANDLE;
}

}  // namespace winsim::detail
