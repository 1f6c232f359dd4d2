// The uninstaller never works from the install folder it removes: it copies
// itself into the temporary folder and starts the copy there.
#pragma once

#include <QString>
#include <QStringList>

namespace uninstaller {

// "$$" + application name + "$$.exe"
QString temporaryCopyName(const QString& applicationName);

// Whether the program at programPath must copy itself into tempFolder and
// start the copy. No when it already runs from the temporary folder, however
// the folder's path is spelled, and never from a copy (whose name has the
// copy's form), so it cannot relaunch itself without end.
bool shouldRelaunch(const QString& programPath, const QString& tempFolder);

// Copies the program and starts the copy with the program's folder as working
// folder. False when the copy could not be made or started.
bool relaunchFromTemp(const QString& programPath, const QString& tempFolder);

// The unattended form: the copy gets `arguments`, shares this process's
// standard output and error, and is waited for, so a caller waiting on this
// process sees the whole uninstall. Answers the copy's exit code, or -1 when
// it could not be made, started or did not end normally.
int relaunchFromTempAndWait(const QString& programPath, const QString& tempFolder, const QStringList& arguments);

}  // namespace uninstaller
