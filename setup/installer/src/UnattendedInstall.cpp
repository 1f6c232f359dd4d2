/*
 * Installs without windows, printing progress and errors and returning an exit code. The checks
 * run in a fixed order: administrator rights, package, earlier installation, target folder,
 * running office programs. Only then does the engine start, with its signals connected to the
 * printer. Each refusal has its own message and leaves no newly made folders behind.
 */
#include "installer/UnattendedInstall.h"

#include <QObject>

#include "installer/InstallFolder.h"
#include "installer/InstallPack.h"
#include "setup/AdminCheck.h"
#include "setup/RegistrySettings.h"
#include "setup/Unattended.h"

namespace installer {
namespace {

namespace exitcode = setup::exitcode;

int exitCodeFor(InstallPack::Failure failure) {
  switch (failure) {
    case InstallPack::Failure::None: return exitcode::kOk;
    case InstallPack::Failure::PackageUnreadable: return exitcode::kPackageUnreadable;
    case InstallPack::Failure::PackageDamaged: return exitcode::kPackageDamaged;
    case InstallPack::Failure::FolderUnwritable: return exitcode::kFolderUnusable;
    case InstallPack::Failure::Unpack: return exitcode::kUnpackFailed;
  }
  return exitcode::kUnpackFailed;
}

// The folder the uninstall values record, or empty when the product is not installed.
QString recordedInstallFolder() {
  setup::RegistrySettings key(HKEY_LOCAL_MACHINE, QString::fromUtf16(kUninstallKey));
  // The same test as checkInstalled: without an uninstall command the product counts as not
  // installed, even if a folder is recorded.
  if (key.stringValue(QStringLiteral("UninstallString")).isEmpty()) return {};
  return key.stringValue(QStringLiteral("InstallLocation"));
}

// Compares the normalised texts without regard to case, so "d:/App" and "D:\App\" are the same
// folder.
bool sameFolder(const QString& a, const QString& b) {
  return normaliseFolderText(a).compare(normaliseFolderText(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

int runUnattendedInstall(const QString& programPath, const QString& folderText) {
  setup::ProgressPrinter out(QStringLiteral("VantrelInstall"));
  if (!isUserAdmin()) {
    out.error(QStringLiteral("请以管理员权限运行本安装程序！"));
    return exitcode::kNotAdmin;
  }
  InstallPack engine;
  // Has to come before killListedProcesses, whose list is part of the package's settings.
  if (!engine.readPackage(packagePathFor(programPath))) {
    out.error(engine.packageError());
    return engine.packageStatus() == PackageStatus::CannotOpen ? exitcode::kPackageUnreadable
                                                               : exitcode::kPackageDamaged;
  }
  QString folder = normaliseFolderText(folderText);
  const QString recorded = recordedInstallFolder();
  if (!recorded.isEmpty()) {
    // Installed before: repaired in place, as "修复" does. Another folder
    // would leave the first installation without its uninstall record.
    if (!sameFolder(recorded, folder)) {
      out.error(QStringLiteral("程序已安装在 %1，请先卸载或安装到该目录！").arg(recorded));
      return exitcode::kInstalledElsewhere;
    }
    folder = normaliseFolderText(recorded);  // as recorded, whatever the spelling given
    out.line(QStringLiteral("程序已安装，修复安装：") + folder);
    engine.killListedProcesses();
  }
  bool created = false;
  QStringList made;
  const FolderCheck check = prepareInstallFolder(folder, created, &made);
  if (check != FolderCheck::Ready) {
    out.error(folderCheckMessage(check) + QStringLiteral(" (") + folder + u')');
    // Nothing to clean up here: prepareInstallFolder has already removed the levels it made.
    return exitcode::kFolderUnusable;
  }
  const QString office = officeRunningMessage();
  if (!office.isEmpty()) {
    out.error(office);
    // StartInstall has not run, so its rollback does not cover these folders and they are removed
    // here.
    removeMadeFolders(made);
    return exitcode::kOfficeRunning;
  }
  // The licence counts as accepted: the agreement box's state, checked.
  engine.createDesktopLinks = true;
  // Both values must be set before StartInstall: the first goes into a new manifest, and the
  // rollback uses both to remove folders made above.
  engine.installFolderCreated = created;
  engine.foldersCreated = made;
  QObject::connect(&engine, &InstallPack::SetFileName_signals, &out, &setup::ProgressPrinter::text);
  QObject::connect(&engine, &InstallPack::SetProgress_signals, &out, &setup::ProgressPrinter::value);
  QObject::connect(&engine, &InstallPack::registerFailed_signals, &out, [&out](const QString& path, int code) {
    out.error(QStringLiteral("控件注册失败：%1 (%2)").arg(path).arg(code));
  });
  if (!engine.StartInstall(folder)) {
    // Joins the general message for the user with the technical detail; the rollback keeps both
    // the kind and the detail.
    out.error(engine.failureMessage(engine.lastFailureKind()) + QStringLiteral(" (") + engine.lastFailure() + u')');
    return exitCodeFor(engine.lastFailureKind());
  }
  // A control that did not register changes only the exit code; the installation stays in place.
  return engine.failedRegistrations() > 0 ? exitcode::kRegistrationFailed : exitcode::kOk;
}

}  // namespace installer
