#include "uninstaller/Relaunch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "shell/shellapi.h"

namespace uninstaller {
namespace {

QString applicationName(const QString& programPath) { return QFileInfo(programPath).completeBaseName(); }

bool isCopyName(const QString& name) {
  return name.size() > 4 && name.startsWith(QStringLiteral("$$")) && name.endsWith(QStringLiteral("$$"));
}

QString sameFolderForm(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

// Copies the program into the temporary folder; answers the copy's path, or
// empty when no copy is there afterwards. A copy still running from an
// earlier start cannot be overwritten and is used as it is.
QString copyIntoTemp(const QString& programPath, const QString& tempFolder) {
  const QString copy = QDir(tempFolder).filePath(temporaryCopyName(applicationName(programPath)));
  const std::u16string from = programPath.toStdU16String();
  const std::u16string to = copy.toStdU16String();
  CopyFileW(from.c_str(), to.c_str(), FALSE);
  if (!QFileInfo::exists(copy)) return {};
  QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner | QFile::ExeUser);
  return copy;
}

// The program's folder: its path before the last occurrence of its name.
QString programFolder(const QString& programPath) {
  return programPath.left(programPath.lastIndexOf(applicationName(programPath)));
}

}  // namespace

QString temporaryCopyName(const QString& name) { return QStringLiteral("$$") + name + QStringLiteral("$$.exe"); }

bool shouldRelaunch(const QString& programPath, const QString& tempFolder) {
  if (isCopyName(applicationName(programPath))) return false;
  return sameFolderForm(QFileInfo(programPath).absolutePath()) != sameFolderForm(tempFolder);
}

bool relaunchFromTemp(const QString& programPath, const QString& tempFolder) {
  const QString copy = copyIntoTemp(programPath, tempFolder);
  if (copy.isEmpty()) return false;
  const std::u16string file = copy.toStdU16String();
  const std::u16string workingFolder = programFolder(programPath).toStdU16String();
  const HINSTANCE result =
      ShellExecuteW(nullptr, u"open", file.c_str(), nullptr, workingFolder.c_str(), SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

int relaunchFromTempAndWait(const QString& programPath, const QString& tempFolder, const QStringList& arguments) {
  const QString copy = copyIntoTemp(programPath, tempFolder);
  if (copy.isEmpty()) return -1;
  // The toolkit's process runs the copy with arguments and hands back its exit
  // code; the shell's open verb does neither.
  QProcess process;
  process.setProgram(copy);
  process.setArguments(arguments);
  process.setWorkingDirectory(programFolder(programPath));
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  if (!process.waitForStarted()) return -1;
  process.waitForFinished(-1);
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace uninstaller
