// Environment variables over the host's environment (UTF-8).
#include <cstdlib>
#include <mutex>
#include <string>

#include "text.h"
#include "win32/kernel.h"

namespace {

std::mutex g_environmentMutex;  // getenv and setenv do not mix across threads

}  // namespace

extern "C" DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (name == nullptr || *name == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string utf8Name;
  winsim::detail::EncodeUtf8(name, utf8Name);
  std::u16string value;
  {
    // The pointer from getenv is good only until the environment next changes, so the value is
    // decoded before the lock is released.
    std::lock_guard lock(g_environmentMutex);
    const char* found = std::getenv(utf8Name.c_str());
    if (found == nullptr) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    winsim::detail::DecodeUtf8(found, false, value);
  }
  // The value "abc" needs 4 units: size 3 returns 4 and writes nothing, size 4 copies it and
  // returns 3.
  if (buffer == nullptr || size <= value.size()) return static_cast<DWORD>(value.size() + 1);
  value.copy(buffer, value.size());
  buffer[value.size()] = u'\0';
  // An empty value also returns 0, and the cleared last error is what tells it from a missing
  // variable.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(value.size());
}

extern "C" BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || *name == u'\0' || std::u16string_view(name).find(u'=') != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string utf8Name;
  winsim::detail::EncodeUtf8(name, utf8Name);
  std::lock_guard lock(g_environmentMutex);
  // Null removes the variable, and removing one that does not exist succeeds too. An empty string
  // is stored as an empty value instead.
  if (value == nullptr) {
    unsetenv(utf8Name.c_str());
    return TRUE;
  }
  std::string utf8Value;
  winsim::detail::EncodeUtf8(value, utf8Value);
  setenv(utf8Name.c_str(), utf8Value.c_str(), 1);
  return TRUE;
}
