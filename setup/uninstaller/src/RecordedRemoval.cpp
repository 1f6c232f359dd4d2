#include "uninstaller/RecordedRemoval.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "setup/InstallManifest.h"
#include "setup/SafePath.h"
#include "setup/SetupConfig.h"

namespace uninstaller {
namespace {

void addConfigured(QStringList& files, const QString& item) {
  QString path = item;
  path.replace(u'\\', u'/');
  path = QDir::cleanPath(path);
  if (setup::isInsidePath(path) && !files.contains(path)) files.append(path);
}

bool present(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// The entry's own folder must resolve inside the install folder: a recorded
// folder that became a link elsewhere is not followed.
bool liesInside(const QString& rootCanonical, const QString& path) {
  const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  return !rootCanonical.isEmpty() && !parent.isEmpty() &&
         (parent == rootCanonical || parent.startsWith(rootCanonical + u'/'));
}

// The folders an entry leads through, outermost first: every leading
// component, and the entry itself when it is a folder.
QStringList foldersOnTheWay(const QString& entry, bool isFolder) {
  QStringList folders;
  const QStringList parts = entry.split(u'/');
  const int count = isFolder ? parts.size() : parts.size() - 1;
  for (int i = 1; i <= count; ++i) folders.append(parts.mid(0, i).join(u'/'));
  return folders;
}

}  // namespace

// A trailing separator would make the question about the link's target.
bool isLink(QString hostPath) {
  while (hostPath.size() > 1 && hostPath.endsWith(u'/')) hostPath.chop(1);
  return QFileInfo(hostPath).isSymLink();
}

QString linkOnTheWay(const QString& hostFolder, const RecordedEntries& entries) {
  for (const bool isFolder : {true, false}) {
    for (const QString& entry : isFolder ? entries.folders : entries.files) {
      for (const QString& folder : foldersOnTheWay(entry, isFolder))
        if (isLink(hostFolder + u'/' + folder)) return folder;
    }
  }
  return {};
}

RecordedEntries entriesToRemove(const setup::InstallManifest& manifest, bool trusted,
                                const setup::SetupConfig& config) {
  RecordedEntries entries;
  entries.files = manifest.files();
  if (trusted) {
    entries.folders = manifest.folders();
  } else {
    for (const QStringList* list : {&config.RegisterDLL, &config.RunServer, &config.RunUnInstall})
      for (const QString& item : *list) addConfigured(entries.files, item);
    for (const auto* map : {&config.ShowExe, &config.ShowMenu})
      for (const QString& item : *map) addConfigured(entries.files, item);
    addConfigured(entries.files, QStringLiteral("SetupCfg.xml"));
  }
  // The record goes last, so an interrupted removal can be run again.
  const QString record = QString::fromUtf16(setup::kManifestName);
  entries.files.removeAll(record);
  entries.files.append(record);
  return entries;
}

QStringList filesKeptToTheEnd() {
  return {QString::fromUtf16(setup::kUninstallerName), QString::fromUtf16(setup::kManifestName),
          QStringLiteral("SetupCfg.xml")};
}

QStringList removeAllOrNone(const QString& hostFolder, const QStringList& names) {
  const QDir folder(hostFolder);
  const auto asideName = [](const QString& name) { return name + QStringLiteral(".$$removing$$"); };
  QStringList moved;
  for (const QString& name : names) {
    QFile::remove(folder.filePath(asideName(name)));  // left by a run that was cut off
    if (!present(folder.filePath(name))) continue;
    if (!QDir().rename(folder.filePath(name), folder.filePath(asideName(name)))) {
      for (const QString& back : moved) QDir().rename(folder.filePath(asideName(back)), folder.filePath(back));
      return {name};
    }
    moved.append(name);
  }
  // A file that could be moved but not removed (a running program on
  // Windows) stops the removal: it and those still aside go back.
  for (int i = 0; i < moved.size(); ++i) {
    if (QFile::remove(folder.filePath(asideName(moved[i])))) continue;
    for (int j = i; j < moved.size(); ++j)
      QDir().rename(folder.filePath(asideName(moved[j])), folder.filePath(moved[j]));
    return {moved[i]};
  }
  return {};
}

bool removeRecordedEntries(const QString& hostFolder, const RecordedEntries& entries, QStringList* keptStayed) {
  if (isLink(hostFolder)) return true;
  const QString root = QFileInfo(hostFolder).canonicalFilePath();
  const auto removeFile = [&](const QString& file) {
    const QString path = hostFolder + u'/' + file;
    if (present(path) && liesInside(root, path) && !QFileInfo(path).isDir()) QFile::remove(path);
  };
  const QStringList keptToTheEnd = filesKeptToTheEnd();
  RecordedEntries rest = entries;
  for (const QString& kept : keptToTheEnd) rest.files.removeAll(kept);
  for (const QString& file : rest.files) removeFile(file);
  // Deepest first, so an inner folder is not looked for inside a removed one.
  QStringList folders = entries.folders;
  std::sort(folders.begin(), folders.end(),
            [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
  for (const QString& folder : folders) {
    const QString path = hostFolder + u'/' + folder;
    if (!present(path) || !liesInside(root, path)) continue;
    if (QFileInfo(path).isSymLink())
      QFile::remove(path);
    else
      QDir(path).removeRecursively();
  }
  if (anyRecordedEntryLeft(hostFolder, rest)) return true;
  QStringList recordedKept;
  for (const QString& kept : keptToTheEnd)
    if (entries.files.contains(kept)) recordedKept.append(kept);
  const QStringList stayed = removeAllOrNone(hostFolder, recordedKept);
  if (keptStayed != nullptr) *keptStayed = stayed;
  return anyRecordedEntryLeft(hostFolder, entries);
}

bool anyRecordedEntryLeft(const QString& hostFolder, const RecordedEntries& entries) {
  for (const QStringList* list : {&entries.files, &entries.folders})
    for (const QString& entry : *list)
      if (present(hostFolder + u'/' + entry)) return true;
  return false;
}

}  // namespace uninstaller
