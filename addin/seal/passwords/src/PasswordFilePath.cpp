/*
 * Builds the password file's path under the user's temporary folder and creates the working folder
 * on the way.
 */
#include <foundation/logging/Log.h>
#include <windows.h>

#include "seal/passwords/PasswordStore.h"

WL_LOG_SOURCE("CPasswordStore")

std::u16string GetPasswordFilePath() {
  WCHAR buffer[MAX_PATH + 1] = {};
  // The returned path ends with a backslash, so the folder name is appended without a separator.
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  std::u16string folder(buffer, length <= MAX_PATH ? length : 0);
  folder += u"WL_ESeal";
  if (SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) == ERROR_FILE_EXISTS) {
    WL_LOG(Warning, "GetPasswordFilePath - a file is in the way of the working folder");
    MessageBoxW(nullptr, u"无法创建临时目录", u"电子签章", MB_OK);
  }
  return folder + u"\\pwd.dat";
}
