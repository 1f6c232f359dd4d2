#include <windows.h>

#include "foundation/environment/AppEnvironment.h"

namespace {

std::u16string CacheFolderPath() {
  WCHAR temp[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  // A longer temporary path than the buffer holds leaves it unset.
  std::u16string folder = (length > 0 && length < MAX_PATH) ? std::u16string(temp, length) : std::u16string();
  folder += u"WL_ESeal\\Caches\\";
  return folder;
}

}  // namespace

std::u16string CAppEnvironment::GetCacheFolder() const {
  const std::u16string folder = CacheFolderPath();
  if (SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) == ERROR_FILE_EXISTS) {
    MessageBoxW(nullptr, u"无法创建缓存目录", u"电子签章", MB_OK);
  }
  // Callers build cache file paths from it either way; their file operations
  // fail on their own when the folder could not be made.
  return folder;
}

void CAppEnvironment::ClearCacheFolder() const {
  // Only an empty folder goes; cache files still in use keep it alive.
  RemoveDirectoryW(CacheFolderPath().c_str());
}
