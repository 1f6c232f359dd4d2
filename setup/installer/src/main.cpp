// VantrelInstall: installs the product from the package beside the program
// ("VantrelInstall.pkg").
#include <QApplication>
#include <QFont>

#include "installer/CorvaneInstall.h"
#include "setup/AdminCheck.h"
#include "setup/DialogBuild.h"
#include "setup/MachinePath.h"
#include "setup/SetupScale.h"
#include "setup/StyleSheets.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  setup::initSetupResources();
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
