// Code-page conversions over iconv. The ANSI code page (CP_ACP and the
// thread code page) is GBK, code page 936.
#pragma once

#include "win32/types.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_GBK 936u
#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

extern "C" {

UINT GetACP();
UINT GetOEMCP();

// Same contract as the system's: a byte count of -1 converts up to and
// including the terminating zero; a zero-sized output answers the needed size;
// a too-small output fails with ERROR_INSUFFICIENT_BUFFER. Unknown code pages
// fail with ERROR_INVALID_PARAMETER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR target, int targetChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR target, int targetBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

}  // extern "C"
