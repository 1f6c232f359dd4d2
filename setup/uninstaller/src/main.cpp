// VantrelUnInstall: removes the product. Started from the install folder, it
// copies itself into the temporary folder and starts the copy there. With
// "--unattended" it does so without a window, waits for the copy and reports
// on standard error (exit codes: README).
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFont>

#include "setup/AdminCheck.h"
#include "setup/DialogBuild.h"
#include "setup/KTCustomMsgBox.h"
#include "setup/MachinePath.h"
#include "setup/SetupScale.h"
#include "setup/StyleSheets.h"
#include "setup/Unattended.h"
#include "uninstaller/CorvaneUnInstall.h"
#include "uninstaller/Relaunch.h"
#include "uninstaller/UnattendedUnInstall.h"
#include "uninstaller/UninstallerResources.h"

namespace {

// The install folder is the working folder the first process gave the copy,
// in the toolkit's form without a trailing separator.
QString installFolder() {
  QString folder = setup::windowsPath(QDir::currentPath());
  folder.replace(u'\\', u'/');
  while (folder.size() > 3 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const setup::CommandLine line = setup::parseCommandLine(setup::programArguments(argc, argv), false);
  if (line.unattended) {
    return setup::runWithoutWindow(argc, argv, line, QStringLiteral("VantrelUnInstall"), [] {
      return uninstaller::runUnattendedUnInstall(QCoreApplication::applicationFilePath(), QDir::tempPath(),
                                                 installFolder());
    });
  }

  QApplication app(argc, argv);
  setup::initSetupResources();
  uninstaller::initUninstallerResources();
  setup::setDialogBuild(setup::SetupProgram::Uninstaller);
  setup::initScaleFactor();
  QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
  app.setStyleSheet(setup::uninstallerStyleSheet());
  if (!isUserAdmin()) {
    KTCustomMsgBox warning;
    warning.setup(1, QStringLiteral("提示框"),
                  QStringLiteral("<html><head/><body><p><span style=\"font-size:%1px;\">"
                                 "请以管理员权限运行本安装程序！</span></p></body></html>")
                      .arg(14),
                  2, 0);
    warning.exec();
    return -1;
  }
  const QString program = QApplication::applicationFilePath();
  if (uninstaller::shouldRelaunch(program, QDir::tempPath())) {
    uninstaller::relaunchFromTemp(program, QDir::tempPath());
    return 0;
  }
  CorvaneUnInstall window(installFolder());
  window.show();
  window.setWindowTitle(QStringLiteral("卸载程序"));
  return app.exec();
}
