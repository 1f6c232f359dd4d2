// The steps StartInstall is made of, each over the machine's Windows functions.
#include <QDir>
#include <QFileInfo>

#include "installer/InstallPack.h"
#include "installer/ZipExtractor.h"
#include "setup/MachinePath.h"
#include "setup/RegistrySettings.h"
#include "setup/SafePath.h"
#include "setup/ServerRegistration.h"
#include "shell/process.h"
#include "shell/shellapi.h"

namespace {

// Returns empty text when Windows cannot name the folder; callers then skip the shortcut. The API
// expects a buffer of MAX_PATH characters.
QString shellFolder(int which) {
  WCHAR path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return QString::fromUtf16(path);
}

void createLink(const QString& link, const QString& target) {
  const std::u16string to = target.toStdU16String();
  const std::u16string at = link.toStdU16String();
  CreateShellLinkW(to.c_str(), at.c_str());  // failures are not fatal to the install
}


}  // namespace

// Unpacks one part and adds what it wrote to the manifest and to the rollback lists. The reason
// for a failure is left in lastFailure_, which StartInstall passes on to fail.
bool InstallPack::unzipTo(const QString& archiveHostPath, const QString& dirWindows) {
  QString target = setup::hostPath(dirWindows);
  if (!target.endsWith(u'/')) target += u'/';
  QString reason;
  setup::InstallManifest written;
  QStringList made;
  const bool unpacked = installer::extractZip(archiveHostPath, target, reason, &written, &made);
  // Merged before the result is looked at: a part that fails halfway has already written files,
  // and the rollback has to know them.
  for (const QString& folder : written.folders()) manifest_.addFolder(folder);
  for (const QString& file : written.files()) manifest_.addFile(file);
  foldersMade_ += written.folders();
  // Uses made and not written.files(), because the latter also names files that existed before and
  // were overwritten. Rolling those back would delete files this run did not create.
  filesMade_ += made;
  if (!unpacked) lastFailure_ = reason;
  return unpacked;
}

void InstallPack::createDesktopShortcut(const QString& name, const QString& target) {
  if (!createDesktopLinks) return;
  const QString folder = shellFolder(CSIDL_DESKTOPDIRECTORY);
  // The name becomes a file name on the desktop, so it must be a single path component.
  if (folder.isEmpty() || !setup::isSafeComponent(name)) return;
  createLink(folder + u'/' + name + QStringLiteral(".lnk"), target);
}

void InstallPack::createProgramGroupShortcut(const QString& group, const QString& name, const QString& target) {
  const QString programs = shellFolder(CSIDL_PROGRAMS);
  if (programs.isEmpty() || !setup::isSafeComponent(group) || !setup::isSafeComponent(name)) return;
  const QString folder = programs + u'/' + group;
  const QString hostFolder = setup::hostPath(folder);
  // Makes one level only, and reuses a group folder that is already there. If a plain file holds
  // the name, the check below leaves the link out.
  if (!QFileInfo::exists(hostFolder)) QDir().mkdir(hostFolder);
  if (QFileInfo(hostFolder).isDir()) createLink(folder + u'/' + name + QStringLiteral(".lnk"), target);
}

// Adds the files of this folder, then calls itself for each subfolder. Hidden files are not listed
// by these filters and so do not count; a folder that does not exist gives 0.
qint64 InstallPack::dirSizeBytes(const QString& hostFolder) {
  // Summed in 64 bits: an installation of 2 GiB or more is not a negative size.
  qint64 total = 0;
  const QDir folder(hostFolder);
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) total += file.size();
  for (const QString& sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    total += dirSizeBytes(hostFolder + QDir::separator() + sub);
  return total;
}

// UninstallString is the value that marks the product as installed for checkInstalled and the
// unattended install. It is written last, so an entry cut short before it does not read as an
// installation. InstallLocation is what an unattended repair takes its folder from.
void InstallPack::writeUninstallEntry(const QString& icon, const QString& displayName, const QString& version,
                                      quint32 sizeKb, const QString& helpLink, const QString& installLocation,
                                      const QString& publisher, const QString& uninstallString) {
  setup::RegistrySettings key(HKEY_LOCAL_MACHINE, QString::fromUtf16(kUninstallKey));
  key.setString(QStringLiteral("DisplayIcon"), icon);
  key.setString(QStringLiteral("DisplayName"), displayName);
  key.setString(QStringLiteral("DisplayVersion"), version);
  key.setDword(QStringLiteral("EstimatedSize"), sizeKb);
  key.setString(QStringLiteral("HelpLink"), helpLink);
  key.setString(QStringLiteral("InstallLocation"), installLocation);
  key.setString(QStringLiteral("Publisher"), publisher);
  key.setString(QStringLiteral("UninstallString"), uninstallString);
}

int InstallPack::registerControl(const QString& windowsPath) {
  const std::u16string path = windowsPath.toStdU16String();
  // The altered search path makes Windows look for the control's own dependencies beside the
  // control, which requires an absolute path. StartInstall takes 0 as success.
  return setup::callRegistrationEntry(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH),
                                      "DllRegisterServer");
}

void InstallPack::runBatch(const QString& dirWindows, const QString& file) {
  winsim::shell::RunBatchFile((dirWindows + u'/' + file).toStdU16String(), dirWindows.toStdU16String(), 30000);
}

// Finds the first process of that name, ignoring case. processId is written only when the result
// is true.
bool InstallPack::findProcessByName(const QString& exeName, quint32& processId) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE || snapshot == nullptr) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
    if (QString::fromUtf16(entry.szExeFile).compare(exeName, Qt::CaseInsensitive) == 0) {
      // Copied here because the loop's step overwrites entry once more before it tests found.
      processId = entry.th32ProcessID;
      found = true;
    }
  }
  CloseShellHandle(snapshot);
  return found;
}

// Needs the settings that readPackage loads. An entry may carry a path, but only its file name is
// compared: "tools/sub/App.exe" is cut after its last separator to "App.exe". For each entry the
// first matching process is ended.
void InstallPack::killListedProcesses() {
  for (QString name : settings.KillBeforeInstall) {
    name.replace(u'/', u'\\');
    const int slash = name.lastIndexOf(u'\\');
    if (slash >= 0) name = name.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String("QuorvelProUnInstall.exe")) continue;
    quint32 pid = 0;
    if (!findProcessByName(name, pid)) continue;
    // A process that cannot be opened is left running and the loop goes on.
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
      TerminateProcess(process, 0);
      CloseShellHandle(process);
    }
  }
}
