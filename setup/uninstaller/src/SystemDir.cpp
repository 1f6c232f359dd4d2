/*
 * Makes the uninstaller's changes to the machine outside the install folder: shortcuts, the
 * registry entry, helper programs and COM servers. UnInstallPack::StartUnInstall calls these steps
 * and removes the registry key only once nothing of the install is left, so a failed run can be
 * repeated. Only the registry removal and the COM unregistration hand back a result; the other
 * steps fail silently.
 */
#include "uninstaller/SystemDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include "setup/MachinePath.h"
#include "setup/RegistrySettings.h"
#include "setup/SafePath.h"
#include "setup/ServerRegistration.h"
#include "shell/process.h"
#include "shell/shellapi.h"
#include "shell/version.h"

namespace {

// Answers an empty text on failure. Callers must stop on it, or the joined path would start at the
// root instead of the user's folder.
QString shellFolder(int which) {
  WCHAR path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return QString::fromUtf16(path);
}

// A link whose target is already gone still counts as there.
bool linkOrFileExists(const QString& host) {
  const QFileInfo info(host);
  return info.exists() || info.isSymLink();
}

}  // namespace

void SystemDir::RemoveStartMenuFolder(const QString& group) {
  if (!setup::isSafeComponent(group)) return;
  const QString programs = shellFolder(CSIDL_PROGRAMS);
  if (programs.isEmpty()) return;
  const QString folder = setup::hostPath(programs + u'/' + group);
  const QDir dir(folder);
  // Without QDir::System, Qt leaves out shortcuts and links whose target is missing. Subfolders
  // are not listed, so they stay.
  for (const QString& file : dir.entryList(QDir::Files | QDir::System)) {
    const QString path = folder + QStringLiteral("//") + file;
    if (linkOrFileExists(path)) QFile::remove(path);
  }
  // rmdir takes only an empty folder, so one still holding anything survives.
  if (dir.exists()) QDir().rmdir(folder);
}

bool SystemDir::RemoveUninstallRegistryKey() {
  return setup::RegistrySettings(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
      .removeSubKey(QStringLiteral("Vantrel"));
}

void SystemDir::RunBatchFile(const QString& folder, const QString& file) {
  winsim::shell::RunBatchFile((folder + u'/' + file).toStdU16String(), folder.toStdU16String(), 30000);
}

void SystemDir::RunElevated(const QString& path, int show) {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);
  const std::u16string file = path.toStdU16String();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Windows Vista is major version 6 and knows the "runas" verb, which asks for elevation. Version
  // 5 gets null, the default verb.
  info.lpVerb = version.dwMajorVersion > 5 ? u"runas" : nullptr;
  info.lpFile = file.c_str();
  info.nShow = show;
  ShellExecuteExW(&info);
}

int SystemDir::UnregisterComServer(const QString& path) {
  const QByteArray local = setup::toLocal8(path);
  // The caller counts any result but 0 as a failed unregistration.
  return setup::callRegistrationEntry(LoadLibraryA(local.constData()), "DllUnregisterServer");
}

void SystemDir::RemoveDesktopShortcut(const QString& name) {
  if (!setup::isSafeComponent(name)) return;
  const QString desktop = shellFolder(CSIDL_DESKTOPDIRECTORY);
  if (desktop.isEmpty()) return;
  const QString link = setup::hostPath(desktop + u'/' + name + QStringLiteral(".lnk"));
  if (linkOrFileExists(link)) QFile::remove(link);
}
