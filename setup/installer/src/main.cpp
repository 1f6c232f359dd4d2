// VantrelInstall: installs the product from the package beside the program
// ("VantrelInstall.pkg"). With "--unattended --dir <folder>" it installs
// without a window and reports on standard error (exit codes: README).
#include <QApplication>
#include <QCoreApplication>
#include <QFont>

#include "installer/CorvaneInstall.h"
#include "installer/InstallerResources.h"
#include "installer/UnattendedInstall.h"
#include "setup/AdminCheck.h"
#include "setup/DialogBuild.h"
#include "setup/MachinePath.h"
#include "setup/SetupScale.h"
#include "setup/StyleSheets.h"
#include "setup/Unattended.h"

int main(int argc, char** argv) {
  const setup::CommandLine line = setup::parseCommandLine(setup::programArguments(argc, argv), true);
  if (line.unattended) {
    return setup::runWithoutWindow(argc, argv, line, QStringLiteral("VantrelInstall"), [&line] {
      return installer::runUnattendedInstall(QCoreApplication::applicationFilePath(), line.dir);
    });
  }

  QApplication app(argc, argv);
  setup::initSetupResources();
  installer::initInstallerResources();
  setup::setDialogBuild(setup::SetupProgram::Installer);
  setup::initScaleFactor();
  QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
  app.setStyleSheet(setup::installerStyleSheet());
  if (!isUserAdmin()) return -1;
  CorvaneInstall window(QApplication::applicationFilePath());
  if (window.endedByUninstall()) return 0;
  window.show();
  window.setWindowTitle(QStringLiteral("安装程序"));
  return app.exec();
}
