/*
 * Makes shell links as symbolic links in the host file system. CreateShellLinkW leaves the work to
 * CreateLink and records the link path with the outcome, for refused calls as well.
 */
#include <filesystem>
#include <system_error>

#include "ShellState.h"
#include "shell/shellapi.h"

namespace {

HRESULT CreateLink(LPCWSTR target, LPCWSTR linkPath) {
  using winsim::shell::detail::HostPath;
  // Checked before the planned fault, so a call with missing paths does not use one up.
  if (target == nullptr || linkPath == nullptr || *target == 0 || *linkPath == 0) return E_INVALIDARG;
  if (const auto code = winsim::shell::detail::PlannedFault("CreateShellLinkW")) return static_cast<HRESULT>(*code);
  const std::filesystem::path link = HostPath(linkPath);
  const std::filesystem::path to = HostPath(target);
  std::error_code error;
  // The parent folder must already exist; it is not made here.
  if (!std::filesystem::is_directory(link.parent_path(), error)) {
    winsim::shell::detail::Log().error("CreateShellLinkW: no folder for {}", link.string());
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  }
  // Saving a shell link over an older one replaces it, as IPersistFile::Save does.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(link, error))) std::filesystem::remove(link, error);
  // The target need not exist. An ordinary file or folder at the link path was not removed above,
  // so it makes this step fail and the call return E_FAIL.
  std::filesystem::create_symlink(to, link, error);
  if (error) {
    winsim::shell::detail::Log().error("CreateShellLinkW: {} -> {}: {}", link.string(), to.string(), error.message());
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace

HRESULT CreateShellLinkW(LPCWSTR target, LPCWSTR linkPath) {
  const HRESULT result = CreateLink(target, linkPath);
  winsim::shell::detail::Record(
      {"CreateShellLinkW", linkPath != nullptr ? std::u16string(linkPath) : std::u16string(), {}, {}, 0, SUCCEEDED(result)});
  return result;
}
