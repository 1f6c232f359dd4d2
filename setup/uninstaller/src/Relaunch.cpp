#include "uninstaller/Relaunch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

}  // namespace

QString temporaryCopyName(const QString& name) { return QStringLiteral("$$") + name + QStringLiteral("$$.exe"); }

bool shouldRelaunch(const QString& programPath, const QString& tempFolder) {
  if (isCopyName(applicationName(programPath))) return false;
  return sameFolderForm(QFileInfo(programPath).absolutePath()) != sameFolderForm(tempFolder);
}

bool relaunchFromTemp(const QString& programPath, const QString& tempFolder) {
  const QString name = applicationName(programPath);
  const QString copy = QDir(tempFolder).filePath(temporaryCopyName(name));
  const std::u16string from = programPath.toStdU16String();
  const std::u16string to = copy.toStdU16String();
  CopyFileW(from.c_str(), to.c_str(), FALSE);
  QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner | QFile::ExeUser);
  // The program's folder: its path before the last occurrence of its name.
  const QString folder = programPath.left(programPath.lastIndexOf(name));
  const std::u16string workingFolder = folder.toStdU16String();
  const HINSTANCE result =
      ShellExecuteW(nullptr, u"open", to.c_str(), nullptr, workingFolder.c_str(), SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace uninstaller
