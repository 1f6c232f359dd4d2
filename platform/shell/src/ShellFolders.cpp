#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "ShellState.h"
#include "shell/shellapi.h"
#include "winsim/machine.h"

// The machine's one user keeps the desktop and the program menu in the
// machine's folder, beside the registry and the drives.
namespace {

// The folder's place in the machine, or nothing for a folder not modelled.
std::optional<std::filesystem::path> FolderOf(int folder) {
  switch (folder & 0xFF) {  // CSIDL_FLAG_CREATE and friends live above
    case CSIDL_DESKTOPDIRECTORY: return winsim::MachineRoot() / "desktop";
    case CSIDL_PROGRAMS: return winsim::MachineRoot() / "programs";
    case CSIDL_PERSONAL: return winsim::MachineRoot() / "documents";
    default: return std::nullopt;
  }
}

}  // namespace

// The user's documents (CSIDL_PERSONAL) are made only when create is TRUE;
// FALSE when the folder is not modelled or missing and not to be made.
extern "C" BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int folder, BOOL create) {
  const auto host = FolderOf(folder);
  if (path == nullptr || !host) {
    winsim::shell::detail::Log().error("SHGetSpecialFolderPathW: folder {} is not modelled", folder);
    return FALSE;
  }
  std::error_code error;
  if (create) std::filesystem::create_directories(*host, error);
  if (!std::filesystem::is_directory(*host, error)) return FALSE;
  const std::u16string text = winsim::FromHostPath(*host);
  if (text.size() >= MAX_PATH) return FALSE;
  std::copy(text.begin(), text.end(), path);
  path[text.size()] = 0;
  return TRUE;
}

namespace {

HRESULT FolderPath(int folder, LPWSTR path) {
  if (path == nullptr) return E_INVALIDARG;
  if (const auto code = winsim::shell::detail::PlannedFault("SHGetFolderPathW")) return static_cast<HRESULT>(*code);
  const auto found = FolderOf(folder);
  if (!found) {
    winsim::shell::detail::Log().error("SHGetFolderPathW: folder {} is not modelled", folder);
    return E_INVALIDARG;
  }
  const std::filesystem::path host = *found;
  std::error_code error;
  std::filesystem::create_directories(host, error);
  const std::u16string text = winsim::FromHostPath(host);
  if (text.size() >= MAX_PATH) return E_FAIL;
  std::copy(text.begin(), text.end(), path);
  path[text.size()] = 0;
  return S_OK;
}

}  // namespace

extern "C" HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  const HRESULT result = FolderPath(folder, path);
  const std::u16string text = SUCCEEDED(result) ? std::u16string(path) : std::u16string();
  winsim::shell::detail::Record({"SHGetFolderPathW", text, {}, {}, 0, SUCCEEDED(result)});
  return result;
}
