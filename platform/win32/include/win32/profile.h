// Private-profile (INI) files with Windows semantics: sections and keys match
// without regard to letter case, values are trimmed, a missing file reads as
// empty and is created on the first write.
#pragma once

#include "win32/types.h"

extern "C" {

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD bufferChars,
                               LPCWSTR fileName);
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// A null key deletes the section; a null value deletes the key.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);

}  // extern "C"
