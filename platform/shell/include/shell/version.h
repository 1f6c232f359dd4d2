// The Windows version and the administrator check of the simulated machine.
#pragma once

#include <windows.h>

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};

extern "C" {

// Windows 7 (6.1) unless a test sets another version.
BOOL GetVersionExW(OSVERSIONINFOW* info);
// Whether the current token holds the built-in Administrators group: true
// unless a test says otherwise.
BOOL IsUserAnAdmin();

}  // extern "C"
