/*
 * Runs the whole uninstall without a window and turns its outcome into a process exit code. The
 * first process only starts a copy from the temporary folder and waits; the copy reads the
 * configuration, runs the engine and prints its signals as they come. Leftover files are reported
 * ahead of failed unregistrations.
 */
#include "uninstaller/UnattendedUnInstall.h"


#include "setup/AdminCheck.h"
#include "setup/Unattended.h"
#include "uninstaller/Relaunch.h"
#include "uninstaller/UnInstallPack.h"

namespace uninstaller {

namespace exitcode = setup::exitcode;

namespace {

// The user's form of a path, whatever the host's separator.
QString windowsForm(QString path) { return path.replace(u'/', u'\\'); }

}  // namespace

int runUnattendedUnInstall(const QString& programPath, const QString& tempFolder, const QString& workingFolder) {
  setup::ProgressPrinter out(QStringLiteral("VantrelUnInstall"));
  if (!isUserAdmin()) {
    out.error(QStringLiteral("请以管理员权限运行本安装程序！"));
    return exitcode::kNotAdmin;
  }
  if (shouldRelaunch(programPath, tempFolder)) {
    const int code = relaunchFromTempAndWait(programPath, tempFolder, {QStringLiteral("--unattended")});
    // A negative code means the copy could not be run; any other value is the copy's own exit
    // code, passed on unchanged.
    if (code < 0) {
      out.error(QStringLiteral("无法从临时目录启动卸载程序：") + tempFolder);
      return exitcode::kRelaunchFailed;
    }
    return code;
  }
  UnInstallPack engine;
  // The result can be ignored: the folder is stored before the configuration is opened, and
  // StartUnInstall checks it against the registry by itself.
  engine.readSetupConfig(workingFolder);
  // Connected before the start, because StartUnInstall emits its signals while it runs.
  QObject::connect(&engine, &UnInstallPack::SetFileName_signals, &out, &setup::ProgressPrinter::text);
  QObject::connect(&engine, &UnInstallPack::SetProgress_signals, &out, &setup::ProgressPrinter::value);
  QObject::connect(&engine, &UnInstallPack::failed_signals, &out, &setup::ProgressPrinter::error);
  engine.StartUnInstall();
  switch (engine.outcome()) {
    case UnInstallPack::Outcome::Refused: return exitcode::kRefused;
    case UnInstallPack::Outcome::Incomplete:
      out.error(QStringLiteral("部分文件无法删除：") + windowsForm(workingFolder));
      for (const QString& stayed : engine.leftBehind())
        out.error(QStringLiteral("无法删除：") + windowsForm(workingFolder + u'/' + stayed));
      return exitcode::kFilesLeft;
    case UnInstallPack::Outcome::NotRun:
    case UnInstallPack::Outcome::Removed: break;
  }
  if (engine.failedUnregistrations() > 0) {
    out.error(QStringLiteral("控件反注册失败"));
    return exitcode::kUnregistrationFailed;
  }
  return exitcode::kOk;
}

}  // namespace uninstaller
