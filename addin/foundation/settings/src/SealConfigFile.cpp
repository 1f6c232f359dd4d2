#include <string>
#include <vector>

#include <windows.h>

#include "foundation/logging/Log.h"
#include "foundation/settings/SealConfig.h"

namespace {

constexpr char16_t kFileName[] = u"seal_config.ini";

std::u16string ModuleFilePath(HMODULE module) {
  std::vector<WCHAR> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::u16string(buffer.data(), length);
    if (buffer.size() >= 32768) return {};  // longer than any path Windows allows
    buffer.resize(buffer.size() * 2);
  }
}

// The module's folder up to and including its last separator. A module path
// on this build may use "/" throughout, so "/" ends the folder when the path
// holds no backslash.
std::u16string FolderOf(std::u16string_view path) {
  std::size_t cut = path.rfind(u'\\');
  if (cut == std::u16string_view::npos) cut = path.rfind(u'/');
  return cut == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, cut + 1));
}

std::u16string TempFolder() {
  WCHAR buffer[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, buffer);
  return (length > 0 && length < MAX_PATH) ? std::u16string(buffer, length) : std::u16string();
}

bool FileExists(const std::u16string& path, ULONGLONG* lastWrite = nullptr) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (lastWrite != nullptr) {
    *lastWrite = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                 data.ftLastWriteTime.dwLowDateTime;
  }
  return true;
}

// Copies to a name beside the target first and only then replaces the
// target, so the user's copy survives a copy that fails halfway. The name
// carries the process id: Word and Excel may start at the same moment.
bool ReplaceWithCopy(const std::u16string& source, const std::u16string& target) {
  const std::string pid = std::to_string(GetCurrentProcessId());
  const std::u16string staging = target + u"." + std::u16string(pid.begin(), pid.end()) + u".tmp";
  if (!CopyFileW(source.c_str(), staging.c_str(), FALSE)) {
    const DWORD error = GetLastError();
    DeleteFileW(staging.c_str());
    WL_LOG(Warning, "seal_config.ini: copy from the install folder failed (%u); the user's copy stays",
           static_cast<unsigned>(error));
    return false;
  }
  if (!MoveFileExW(staging.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    DeleteFileW(staging.c_str());
    WL_LOG(Warning, "seal_config.ini: replacing the user's copy failed (%u); it stays", static_cast<unsigned>(error));
    return false;
  }
  return true;
}

}  // namespace

void CSealConfig::EnsureSealConfigFile(HMODULE module) { EnsureSealConfigFileFrom(ModuleFilePath(module)); }

void CSealConfig::EnsureSealConfigFileFrom(std::u16string_view modulePath) {
  const std::u16string source = FolderOf(modulePath) + kFileName;
  ULONGLONG sourceTime = 0;
  if (modulePath.empty() || !FileExists(source, &sourceTime)) return;

  const std::u16string folder = TempFolder() + u"WL_ESeal";
  const std::u16string target = folder + u"\\" + kFileName;

  ULONGLONG targetTime = 0;
  const bool hadTarget = FileExists(target, &targetTime);
  // The user's copy is replaced only by a strictly newer install file.
  if (!hadTarget || sourceTime > targetTime) {
    const int created = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (created == ERROR_SUCCESS || created == ERROR_ALREADY_EXISTS || created == ERROR_FILE_EXISTS) {
      ReplaceWithCopy(source, target);
    }
  }
  if (FileExists(target)) filePath = target;
}
