// VantrelInstall --unattended --dir <folder>: the interactive install's
// checks, engine and steps without a window; the licence counts as accepted
// and an installed product is installed again in its own folder.
#pragma once

#include <QString>

namespace installer {

// programPath: the installer's own file (its package lies beside it).
// Answers the process exit code (setup/Unattended.h).
int runUnattendedInstall(const QString& programPath, const QString& folderText);

}  // namespace installer
