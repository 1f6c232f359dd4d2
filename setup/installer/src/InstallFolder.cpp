/*
 * Turns folder text into a Windows path that ends in a backslash, tests or creates that folder,
 * and looks for running programs that block an install. prepareInstallFolder lets makePath create
 * the missing levels and has removeMadeFolders take them back when one of them fails. On success
 * the list of made levels goes to the caller, who needs it to undo a later failure.
 */
#include "installer/InstallFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "setup/MachinePath.h"
#include "shell/process.h"

namespace installer {

// "D:/App" becomes "D:\App\". Text under four characters is taken as a bare drive and gets the
// product folder, so "D:" becomes "D:\\QuorvelSoft\". Blank text stays empty.
QString normaliseFolderText(const QString& text) {
  QString folder = text.trimmed();
  if (folder.isEmpty()) return {};
  if (folder.size() < 4) folder += QStringLiteral("//QuorvelSoft");
  folder.replace(u'/', u'\\');
  if (!folder.endsWith(u'\\')) folder += u'\\';
  return folder;
}

FolderCheck prepareInstallFolder(const QString& folder, bool& created, QStringList* made) {
  created = false;
  const QString host = setup::hostPath(folder);
  if (QFileInfo(host).isDir()) {
    QFile probe(QDir(host).filePath(QStringLiteral("#temp#.log")));
    if (!probe.open(QIODevice::WriteOnly)) return FolderCheck::NotWritable;
    probe.close();
    probe.remove();
    return FolderCheck::Ready;
  }
  QStringList levels;
  if (!makePath(folder, &levels)) {
    removeMadeFolders(levels);
    return FolderCheck::CannotCreate;
  }
  if (made != nullptr) *made = levels;
  created = true;
  return FolderCheck::Ready;
}

QString folderCheckMessage(FolderCheck check) {
  switch (check) {
    case FolderCheck::Ready: return {};
    case FolderCheck::NotWritable: return QStringLiteral("安装失败，请提高安装权限！");
    case FolderCheck::CannotCreate: return QStringLiteral("安装失败，请检查安装目录！");
  }
  return {};
}

QString officeRunningMessage() {
  static const std::pair<const char*, const char16_t*> offices[] = {
      {"WINWORD.EXE", u"安装失败，请关闭Word文档！"},
      {"EXCEL.EXE", u"安装失败，请关闭Excel表格！"},
      {"wps.exe", u"安装失败，请关闭WPS文档！"},
      {"et.exe", u"安装失败，请关闭et表！"}};
  // The first match in table order decides the message; empty text means none of them runs.
  for (const auto& [program, message] : offices) {
    if (isProcessRunning(QString::fromLatin1(program))) return QString::fromUtf16(message);
  }
  return {};
}

// Cuts the path after each backslash: "C:\A\B\" is tried as "C:\", "C:\A\" and "C:\A\B\", so a
// last name without a closing backslash is not created. On false, made still holds the levels
// created so far.
bool makePath(const QString& folder, QStringList* made) {
  if (folder.size() < 3 || folder[1] != u':' || folder[2] != u'\\') return false;
  for (int i = 1; i < folder.size(); ++i) {
    if (folder[i] != u'\\') continue;
    const QString host = setup::hostPath(folder.left(i + 1));
    if (QFileInfo(host).isDir()) continue;
    if (!QDir().mkdir(host)) return false;
    if (made != nullptr) made->append(folder.left(i + 1));
  }
  return true;
}

void removeMadeFolders(const QStringList& made) {
  // Deepest level first, since rmdir removes only an empty folder.
  for (auto it = made.crbegin(); it != made.crend(); ++it) QDir().rmdir(setup::hostPath(*it));
}

bool isProcessRunning(const QString& exeName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE || snapshot == nullptr) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool running = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !running; more = Process32NextW(snapshot, &entry))
    running = QString::fromUtf16(entry.szExeFile) == exeName;
  CloseShellHandle(snapshot);
  return running;
}

}  // namespace installer
