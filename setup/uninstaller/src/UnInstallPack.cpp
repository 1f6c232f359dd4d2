#include "uninstaller/UnInstallPack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "installer_keys.h"
#include "setup/InstallManifest.h"
#include "setup/MachinePath.h"
#include "setup/RegistrySettings.h"
#include "setup/SafePath.h"
#include "uninstaller/RecordedRemoval.h"

namespace {

// "C:\\VantrelSoft\\" and "C:/VantrelSoft" read the same.
QString plainWindows(QString folder) {
  folder.replace(u'\\', u'/');
  while (folder.size() > 3 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

// Existing folders are compared as the file system resolves them; a folder
// that is gone can only be compared by its spelling (without regard to case,
// as Windows does).
bool sameFolder(const QString& mine, const QString& recorded) {
  const QFileInfo a(setup::hostPath(mine));
  const QFileInfo b(setup::hostPath(recorded));
  if (a.exists() && b.exists()) return a.canonicalFilePath() == b.canonicalFilePath();
  if (a.exists() || b.exists()) return false;
  return plainWindows(mine).compare(plainWindows(recorded), Qt::CaseInsensitive) == 0;
}

// A drive or the machine's root is never an install folder to uninstall.
bool isRootFolder(const QString& windowsFolder) {
  if (plainWindows(windowsFolder).size() <= 3) return true;  // "C:", "C:/" or less
  const QString canonical = QFileInfo(setup::hostPath(windowsFolder)).canonicalFilePath();
  const QString drive = QFileInfo(setup::hostPath(windowsFolder.left(2) + u'\\')).canonicalFilePath();
  return !canonical.isEmpty() && (QDir(canonical).isRoot() || canonical == drive);
}

// The record read from the folder, as the removal would use it.
uninstaller::RecordedEntries recordedEntries(const QString& host, const setup::SetupConfig& settings) {
  setup::InstallManifest manifest;
  const bool trusted = setup::InstallManifest::load(host, manifest) == setup::InstallManifest::State::Valid;
  return uninstaller::entriesToRemove(manifest, trusted, settings);
}

}  // namespace

UnInstallPack::UnInstallPack() : QObject(nullptr) {}

bool UnInstallPack::readSetupConfig(const QString& folder) {
  installFolder_ = folder;
  QFile file(setup::hostPath(folder + QStringLiteral("//SetupCfg.xml")));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  file.close();
  parseSetupConfig(setup::decodeSetupCfg(bytes));
  return true;
}

bool UnInstallPack::parseSetupConfig(const QByteArray& bytes) { return setup::parseSetupConfig(bytes, settings_); }

bool UnInstallPack::mayUninstall(QString* reason) const {
  const QString recorded = setup::RegistrySettings(HKEY_LOCAL_MACHINE, QString::fromUtf16(uninstaller::kUninstallKey))
                               .stringValue(QStringLiteral("InstallLocation"));
  QString why;
  if (recorded.isEmpty())
    why = QStringLiteral("卸载失败：未找到本产品的安装记录！");
  else if (installFolder_.isEmpty() || !sameFolder(installFolder_, recorded))
    why = QStringLiteral("卸载失败：%1 不是本产品的安装目录 %2，请从安装目录运行卸载程序！")
              .arg(QDir::toNativeSeparators(installFolder_), recorded);
  else if (isRootFolder(installFolder_))
    why = QStringLiteral("卸载失败：不能卸载驱动器的根目录 %1！").arg(recorded);
  else if (const QString link = linkInTheWay(recorded); !link.isEmpty())
    why = QStringLiteral("卸载失败：%1 是指向其他位置的链接，卸载程序不会删除链接所指的文件，未做任何更改！").arg(link);
  if (reason != nullptr) *reason = why;
  return why.isEmpty();
}

// A link or junction standing for the install folder or for a folder the
// record leads through would take the removal to whatever it points at (the
// working folder already arrives resolved, so the recorded spelling is asked
// too). Answers the link in the user's form, or empty.
QString UnInstallPack::linkInTheWay(const QString& recorded) const {
  for (const QString& folder : {plainWindows(recorded), plainWindows(installFolder_)}) {
    if (uninstaller::isLink(setup::hostPath(folder))) return QDir::toNativeSeparators(folder);
  }
  const QString host = setup::hostPath(installFolder_);
  const QString link = uninstaller::linkOnTheWay(host, recordedEntries(host, settings_));
  if (link.isEmpty()) return {};
  return QDir::toNativeSeparators(plainWindows(installFolder_) + u'/' + link);
}

void UnInstallPack::pause(int ms) const {
  if (pauses_) QThread::msleep(static_cast<unsigned long>(ms));
}

// What the folder holds, hidden entries included, but for the files kept
// to the end.
QStringList UnInstallPack::entriesBeforeTheLast(const QString& host) {
  QStringList entries = QDir(host).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& kept : uninstaller::filesKeptToTheEnd()) entries.removeAll(kept);
  return entries;
}

// The files kept to the end stay on purpose while anything else is left;
// they are what stayed only when they could not go themselves.
QStringList UnInstallPack::obstacles(QStringList stayed, const QStringList& keptStayed) {
  const QStringList kept = uninstaller::filesKeptToTheEnd();
  for (const QString& name : kept) stayed.removeAll(name);
  if (!stayed.isEmpty()) return stayed;
  return keptStayed;
}

// What is still in the folder, relative to it: every file, and a folder
// whose files cannot be listed (a path too long to reach) as itself.
QStringList UnInstallPack::filesBelow(const QString& host) {
  QStringList files;
  const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
  for (const QFileInfo& entry : QDir(host).entryInfoList(all, QDir::Name)) {
    if (!entry.isDir() || entry.isSymLink()) {
      files.append(entry.fileName());
      continue;
    }
    const int before = files.size();
    QDirIterator it(entry.filePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(QDir(host).relativeFilePath(it.next()));
    if (files.size() == before) files.append(entry.fileName() + u'/');
  }
  return files;
}

// The folder the installer made goes with everything in it (the product
// writes its logs there while it runs); the uninstaller the uninstall entry
// starts, the record and the configuration go last, only once nothing else
// is left, so that an uninstall that could not remove everything can be run
// again. Answers whether the folder is still there.
bool UnInstallPack::removeInstallFolder(const QString& host) {
  // Turned into a link since the check: removing "its contents" would empty the target.
  if (uninstaller::isLink(host)) return true;
  QStringList entries = entriesBeforeTheLast(host);
  for (int p : {70, 75, 80, 85}) {
    if (entries.isEmpty()) break;
    for (const QString& entry : entries) {
      const QString path = host + u'/' + entry;
      const QFileInfo info(path);
      // A link inside goes as the link it is, never through.
      if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
      else
        QFile::remove(path);
    }
    for (int n = 0; n < 5; ++n) {
      pause(200);
      emit SetProgress_signals(p);
    }
    entries = entriesBeforeTheLast(host);
  }
  QDir::setCurrent(QDir::tempPath());
  // All three or none: a run that lost one of them could not be run again.
  QStringList keptStayed;
  if (entries.isEmpty()) {
    keptStayed = uninstaller::removeAllOrNone(host, uninstaller::filesKeptToTheEnd());
    if (keptStayed.isEmpty()) QDir().rmdir(host);
  }
  for (int q : {92, 94, 96}) {
    if (!QFileInfo(host).isDir()) break;
    QDir().rmdir(host);
    pause(200);
    emit SetProgress_signals(q);
  }
  if (!QFileInfo::exists(host)) return false;
  leftBehind_ = obstacles(filesBelow(host), keptStayed);
  return true;
}

// A folder that was there before keeps everything the record does not name.
// Answers whether something recorded is still there.
bool UnInstallPack::removeRecorded(const QString& host) {
  const uninstaller::RecordedEntries entries = recordedEntries(host, settings_);
  bool left = uninstaller::anyRecordedEntryLeft(host, entries);
  QStringList keptStayed;
  for (int p : {70, 75, 80, 85}) {
    if (!left) break;
    left = uninstaller::removeRecordedEntries(host, entries, &keptStayed);
    for (int n = 0; n < 5; ++n) {
      pause(200);
      emit SetProgress_signals(p);
    }
  }
  QDir::setCurrent(QDir::tempPath());
  if (left) {
    QStringList stayed;
    for (const QStringList* list : {&entries.files, &entries.folders})
      for (const QString& entry : *list)
        if (QFileInfo::exists(host + u'/' + entry) || QFileInfo(host + u'/' + entry).isSymLink()) stayed.append(entry);
    leftBehind_ = obstacles(stayed, keptStayed);
  }
  return left;
}

void UnInstallPack::StartUnInstall() {
  // Decided before anything is touched: only the recorded install folder is
  // ever uninstalled.
  QString reason;
  if (!mayUninstall(&reason)) {
    outcome_ = Outcome::Refused;
    emit failed_signals(reason);
    return;
  }
  failedUnregistrations_ = 0;
  leftBehind_.clear();
  const QString& dir = installFolder_;
  const QString host = setup::hostPath(dir);

  emit SetFileName_signals(QStringLiteral("正在卸载文件..."));
  emit SetProgress_signals(1);
  system_.RemoveStartMenuFolder(settings_.ProductName);
  emit SetFileName_signals(QStringLiteral("正在卸载:") + settings_.ProductName);
  emit SetProgress_signals(6);

  // The uninstall key itself goes only when nothing of the install is left
  // (below), so a removal that failed can be run again.
  emit SetFileName_signals(QStringLiteral("正在删除注册表..."));
  emit SetProgress_signals(16);
  const int programs = settings_.RunUnInstall.size();
  for (int i = 0; i < programs; ++i) {
    const QString& item = settings_.RunUnInstall[i];
    const QString path = dir + u'/' + item;
    if (!setup::isSafeRelativePath(item) || !QFileInfo::exists(setup::hostPath(path))) continue;
    emit SetFileName_signals(QStringLiteral("正在卸载:") + path);
    emit SetProgress_signals(15 + 4 * i / programs);
    if (path.endsWith(QStringLiteral(".bat")))
      system_.RunBatchFile(dir, item);
    else
      system_.RunElevated(path, 1);
  }

  const int controls = settings_.RegisterDLL.size();
  for (int i = 0; i < controls; ++i) {
    const QString& item = settings_.RegisterDLL[i];
    const QString path = dir + u'/' + item;
    if (!setup::isSafeRelativePath(item) || !QFileInfo::exists(setup::hostPath(path))) continue;
    emit SetFileName_signals(QStringLiteral("正在反注册:") + path);
    emit SetProgress_signals(20 + 4 * i / controls);
    if (system_.UnregisterComServer(path) != 0) ++failedUnregistrations_;
  }

  int k = 0;
  const int links = settings_.ShowExe.size();
  for (auto it = settings_.ShowExe.cbegin(); it != settings_.ShowExe.cend(); ++it, ++k) {
    emit SetFileName_signals(QStringLiteral("正在卸载:") + it.key());
    emit SetProgress_signals(4 * k / links + 30);
    system_.RemoveDesktopShortcut(it.key());
  }

  bool left = false;
  if (!QFileInfo(host).isDir()) {
    QDir::setCurrent(QDir::tempPath());  // already gone: nothing to remove
  } else {
    setup::InstallManifest manifest;
    const bool made = setup::InstallManifest::load(host, manifest) == setup::InstallManifest::State::Valid &&
                      manifest.rootCreated;
    left = made ? removeInstallFolder(host) : removeRecorded(host);
  }
  if (!left) system_.RemoveUninstallRegistryKey();
  outcome_ = left ? Outcome::Incomplete : Outcome::Removed;

  // An uninstall that left something is not told as done.
  if (!left) {
    emit SetFileName_signals(QStringLiteral("卸载完成"));
    emit SetProgress_signals(100);
  }
  pause(1000);
  emit finish_signals();
}
