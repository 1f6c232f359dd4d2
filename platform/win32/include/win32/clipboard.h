// The clipboard: one per machine session, owned by whoever opened it.
// Data are HGLOBAL blocks (win32/global_memory.h) that the clipboard owns
// once SetClipboardData took them.
#pragma once

#include "win32/types.h"

#define CF_TEXT 1u
#define CF_BITMAP 2u
#define CF_OEMTEXT 7u
#define CF_DIB 8u
#define CF_UNICODETEXT 13u

extern "C" {

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
UINT RegisterClipboardFormatW(LPCWSTR name);

}  // extern "C"
