// The temporary folder and the current directory.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "last_error.h"
#include "text.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "winsim/machine.h"

extern "C" DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::u16string path = winsim::FromHostPath((tmp != nullptr && *tmp != '\0') ? tmp : "/tmp");
  const char16_t separator = path.find(u'\\') != std::u16string::npos || (path.size() == 3 && path[1] == u':')
                                 ? u'\\'
                                 : u'/';
  if (path.empty() || (path.back() != u'/' && path.back() != u'\\')) path.push_back(separator);
  return winsim::detail::CopyOrMeasure(path, buffer, bufferChars);
}

extern "C" DWORD GetCurrentDirectoryW(DWORD bufferChars, LPWSTR buffer) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) {
    winsim::detail::SetLastErrorFromErrno(error.value());
    return 0;
  }
  return winsim::detail::CopyOrMeasure(winsim::FromHostPath(current), buffer, bufferChars);
}

extern "C" BOOL SetCurrentDirectoryW(LPCWSTR path) {
  if (path == nullptr || *path == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (chdir(winsim::ToHostPath(std::u16string_view(path)).c_str()) != 0) {
    const int error = errno;
    ::SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : winsim::detail::ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}
