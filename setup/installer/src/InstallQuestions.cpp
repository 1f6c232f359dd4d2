// The engine's two members that talk to the user: the already-installed
// question and the licence.
#include "installer/InstallPack.h"
#include "installer/LicenceDialog.h"
#include "installer/Tips.h"
#include "setup/RegistrySettings.h"
#include "shell/shellapi.h"

// True means the user chose to uninstall and the caller should not go on installing. False means
// not installed, or a repair, for which the listed processes have been ended.
bool InstallPack::checkInstalled(QWidget* parent) {
  const QString uninstaller = setup::RegistrySettings(HKEY_LOCAL_MACHINE, QString::fromUtf16(kUninstallKey))
                                  .stringValue(QStringLiteral("UninstallString"));
  if (uninstaller.isEmpty()) return false;
  Tips question(parent);
  // 1 is QDialog::Accepted, which the uninstall button gives; any other result counts as repair.
  if (question.exec() == 1) {
    const std::u16string file = uninstaller.toStdU16String();
    ShellExecuteW(nullptr, u"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
  }
  killListedProcesses();
  return false;
}

void InstallPack::showLicence(QWidget* parent) {
  LicenceDialog dialog(licence, parent);
  dialog.exec();
}
