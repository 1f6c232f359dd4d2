#include "uninstaller/UnInstallPack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "installer_keys.h"
#include "setup/MachinePath.h"
#include "setup/RegistrySettings.h"
#include "setup/SafePath.h"

namespace {

QString comparable(const QString& windowsFolder) {
  const QString host = setup::hostPath(windowsFolder);
  const QString canonical = QFileInfo(host).canonicalFilePath();
  return canonical.isEmpty() ? QString() : canonical;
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

bool UnInstallPack::isRecordedInstallFolder() const {
  const QString recorded = setup::RegistrySettings(HKEY_LOCAL_MACHINE, QString::fromUtf16(uninstaller::kUninstallKey))
                               .stringValue(QStringLiteral("InstallLocation"));
  if (recorded.isEmpty() || installFolder_.isEmpty()) return false;
  const QString mine = comparable(installFolder_);
  // A drive or the machine's root is never an install folder to remove.
  if (mine.isEmpty() || QDir(mine).isRoot() || mine == comparable(QStringLiteral("C:\\"))) return false;
  return mine == comparable(recorded);
}

void UnInstallPack::pause(int ms) const {
  if (pauses_) QThread::msleep(static_cast<unsigned long>(ms));
}

void UnInstallPack::StartUnInstall() {
  const QString& dir = installFolder_;
  const QString host = setup::hostPath(dir);
  // Decided before anything is touched: the folder is removed only when the
  // uninstall values name it as the install folder.
  const bool ownFolder = isRecordedInstallFolder();

  emit SetFileName_signals(QStringLiteral("正在卸载文件..."));
  emit SetProgress_signals(1);
  system_.RemoveStartMenuFolder(settings_.ProductName);
  emit SetFileName_signals(QStringLiteral("正在卸载:") + settings_.ProductName);
  emit SetProgress_signals(6);

  // The uninstall key itself goes only after the folder is gone (below), so a
  // failed removal can be uninstalled again.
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
    system_.UnregisterComServer(path);
  }

  int k = 0;
  const int links = settings_.ShowExe.size();
  for (auto it = settings_.ShowExe.cbegin(); it != settings_.ShowExe.cend(); ++it, ++k) {
    emit SetFileName_signals(QStringLiteral("正在卸载:") + it.key());
    emit SetProgress_signals(4 * k / links + 30);
    system_.RemoveDesktopShortcut(it.key());
  }

  if (ownFolder) {
    // The default listing: "." and ".." included, hidden entries not.
    QStringList entries = QDir(host).entryList(QDir::AllEntries);
    for (int p : {70, 75, 80, 85}) {
      if (entries.size() <= 2) break;
      QDir(host).removeRecursively();
      for (int n = 0; n < 5; ++n) {
        pause(200);
        emit SetProgress_signals(p);
      }
      entries = QDir(host).entryList(QDir::AllEntries);
    }
  }

  QDir::setCurrent(QDir::tempPath());

  if (ownFolder) {
    for (int q : {92, 94, 96}) {
      if (!QFileInfo(host).isDir()) break;
      QDir().rmdir(host);
      pause(200);
      emit SetProgress_signals(q);
    }
    if (!QFileInfo(host).exists()) system_.RemoveUninstallRegistryKey();
  }

  emit SetFileName_signals(QStringLiteral("卸载完成"));
  emit SetProgress_signals(100);
  pause(1000);
  emit finish_signals();
}
