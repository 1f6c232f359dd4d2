// How the clipboard frees and checks the handles it owns: a CF_BITMAP is a
// GDI bitmap (DeleteObject through the GDI bridge), every other format an
// HGLOBAL block. Freeing a bitmap with GlobalFree, or a block with
// DeleteObject, is the mistake this split exists to prevent.
#pragma once

#include "win32/types.h"

namespace winsim::detail {

// Frees what the clipboard owned; a handle already gone (the caller freed
// it behind the clipboard's back) is logged as a double free.
void ReleaseClipboardHandle(UINT format, HANDLE handle, const char* why);
// Whether the handle still names a live object of the kind the format needs.
bool ClipboardHandleLives(UINT format, HANDLE handle);

}  // namespace winsim::detail
