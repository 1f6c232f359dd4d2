// VantrelUnInstall: removes the product. Started from the install folder, it
// copies itself into the temporary folder and starts the copy there.
#include <QApplication>
#include <QDir>
#include <QFont>

#include "setup/AdminCheck.h"
#include "setup/DialogBuild.h"
#include "setup/KTCustomMsgBox.h"
#include "setup/MachinePath.h"
#include "setup/SetupScale.h"
#include "setup/StyleSheets.h"
#include "uninstaller/CorvaneUnInstall.h"
#include "uninstaller/Relaunch.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  setup::initSetupResources();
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
  // The install folder is the working folder the first process gave the copy.
  QString folder = setup::windowsPath(QDir::currentPath());
  folder.replace(u'\\', u'/');
  while (folder.size() > 3 && folder.endsWith(u'/')) folder.chop(1);
  CorvaneUnInstall window(folder);
  window.show();
  window.setWindowTitle(QStringLiteral("卸载程序"));
  return app.exec();
}
