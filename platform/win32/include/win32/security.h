// Process tokens and privileges, as far as the add-in enables the debug
// privilege for itself. The token is the process's own; no privilege check
// anywhere depends on what is enabled.
#pragma once

#include "win32/types.h"

#define TOKEN_ADJUST_PRIVILEGES 0x0020u
#define TOKEN_QUERY 0x0008u
#define SE_PRIVILEGE_ENABLED 0x00000002u
#define SE_DEBUG_NAME u"SeDebugPrivilege"
#define ERROR_NO_SUCH_PRIVILEGE 1313L
#define ERROR_NOT_ALL_ASSIGNED 1300L

struct LUID {
  DWORD LowPart;
  LONG HighPart;
};
using PLUID = LUID*;

struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
};

struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
};
using PTOKEN_PRIVILEGES = TOKEN_PRIVILEGES*;

extern "C" {

HANDLE GetCurrentProcess();
// The process's own token (a handle closed with CloseHandle).
BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
// Only the local system (null) and the privileges the product names.
BOOL LookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, PLUID luid);
BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state, DWORD bufferBytes,
                           PTOKEN_PRIVILEGES previous, LPDWORD returnBytes);

}  // extern "C"
