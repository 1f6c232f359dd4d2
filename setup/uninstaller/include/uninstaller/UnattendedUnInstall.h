// VantrelUnInstall --unattended: the interactive uninstall's relaunch and
// engine without a window, reporting on standard error.
#pragma once

#include <QString>

namespace uninstaller {

// Started outside the temporary folder, it runs its copy there and answers
// the copy's exit code; the copy uninstalls its working folder. Answers the
// process exit code (setup/Unattended.h).
int runUnattendedUnInstall(const QString& programPath, const QString& tempFolder, const QString& workingFolder);

}  // namespace uninstaller
