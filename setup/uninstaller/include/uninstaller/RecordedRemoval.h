// Removing what the installer recorded, and only that, from an install folder
// that was there before the install: files one by one, folders the installer
// made with everything in them. Nothing outside the folder is ever reached:
// a link (or junction) is removed as the entry it is, never through.
#pragma once

#include <QString>
#include <QStringList>

namespace setup {
class InstallManifest;
struct SetupConfig;
}

namespace uninstaller {

struct RecordedEntries {
  QStringList files;    // relative, "/" between components
  QStringList folders;  // made by the installer: removed with their contents
};

// From a valid record: its files and folders. From a damaged or missing one
// (`trusted` false): the files it could still name, the files the
// configuration lists and the installer's own two files; never a folder.
RecordedEntries entriesToRemove(const setup::InstallManifest& manifest, bool trusted,
                                const setup::SetupConfig& config);

// The first folder, relative to hostFolder, that is a link although the
// entries lead through it: a recorded folder, or one on the way to a recorded
// entry. Empty when there is none.
QString linkOnTheWay(const QString& hostFolder, const RecordedEntries& entries);

// Whether the path (a trailing "/" aside) is a link or junction itself.
bool isLink(QString hostPath);

// What stays until everything else is gone, relative to the install folder:
// the uninstaller the uninstall entry starts, the record and the setup
// configuration, so that an uninstall that could not remove everything can
// be run again and knows what is left.
QStringList filesKeptToTheEnd();

// Removes the named files of hostFolder all together or not at all: each is
// first moved aside in the same folder, which fails where its removal would
// (a file held open); when one cannot be moved, those already moved go back.
// Answers the names that stayed.
QStringList removeAllOrNone(const QString& hostFolder, const QStringList& names);

// Removes the entries below hostFolder, those filesKeptToTheEnd names only
// once every other entry is gone; answers whether any of them is still there.
// A hostFolder that is itself a link is left alone and counts as still there.
// keptStayed: those of filesKeptToTheEnd that could not go themselves.
bool removeRecordedEntries(const QString& hostFolder, const RecordedEntries& entries,
                           QStringList* keptStayed = nullptr);
// Whether any of the entries is there.
bool anyRecordedEntryLeft(const QString& hostFolder, const RecordedEntries& entries);

}  // namespace uninstaller
