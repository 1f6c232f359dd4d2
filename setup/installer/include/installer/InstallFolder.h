// The checks before an install starts, the same for the window and for the
// unattended run: the folder's rules, its creation or write probe, and the
// office programs that must not be running.
#pragma once

#include <QString>
#include <QStringList>

namespace installer {

// The folder text as the install uses it: trimmed; shorter than 4 characters
// (a drive) gains "//QuorvelSoft"; "\" between components and at the end.
// Empty when the text is blank.
QString normaliseFolderText(const QString& text);

enum class FolderCheck { Ready, NotWritable, CannotCreate };

// An existing folder is probed with a file written and removed again; a
// missing one is made level by level. created: whether the install folder
// itself was made here; made (when given) gets every level made, outermost
// first.
FolderCheck prepareInstallFolder(const QString& folder, bool& created, QStringList* made = nullptr);
QString folderCheckMessage(FolderCheck check);

// The message for the first of Word, Excel, WPS and ET found running (in that
// order), empty when none runs.
QString officeRunningMessage();

// "C:\a\b\": each missing level is made (and appended to made when given);
// false for a text that is no drive path.
bool makePath(const QString& folder, QStringList* made = nullptr);
// The folders makePath made, innermost first, each only when nothing came
// into it since.
void removeMadeFolders(const QStringList& made);
// Exact name, case included.
bool isProcessRunning(const QString& exeName);

}  // namespace installer
