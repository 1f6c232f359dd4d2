#include "setup/AdminCheck.h"

#include "shell/version.h"

bool isUserAdmin() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExW(&version) && version.dwMajorVersion > 5) return true;
  return IsUserAnAdmin() != FALSE;
}
