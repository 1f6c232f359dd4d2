#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ShellState.h"
#include "shell/shellapi.h"
#include "winsim/machine.h"

// The machine's one user keeps the desktop and the program menu in the
// machine's folder, beside the registry and the drives.
extern "C" HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (path == nullptr) return E_INVALIDARG;
  std::filesystem::path host;
  switch (folder) {
    case CSIDL_DESKTOPDIRECTORY: host = winsim::MachineRoot() / "desktop"; break;
    case CSIDL_PROGRAMS: host = winsim::MachineRoot() / "programs"; break;
    default:
      winsim::shell::detail::Log().error("SHGetFolderPathW: folder {} is not modelled", folder);
      return E_INVALIDARG;
  }
  std::error_code error;
  std::filesystem::create_directories(host, error);
  const std::u16string text = winsim::FromHostPath(host);
  if (text.size() >= MAX_PATH) return E_FAIL;
  std::copy(text.begin(), text.end(), path);
  path[text.size()] = 0;
  return S_OK;
}
