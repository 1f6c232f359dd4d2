// Unpacks one ZIP part into the install folder: folders are entries whose
// external attributes are exactly 16, everything else is a file written into
// an existing folder. Names that would land outside the folder are refused.
#pragma once

#include <QString>
#include <QStringList>

namespace setup {
class InstallManifest;
}

namespace installer {

// archive and targetFolder are host paths; targetFolder ends with "/".
// False with a reason when the archive cannot be read, an entry is refused or
// a file cannot be written.
bool extractZip(const QString& archive, const QString& targetFolder, QString& reason);
// The same, noting in `manifest` every folder it creates and every file it
// opens for writing (before writing, so a half-written file is noted too).
// Every entry's name is checked before the first one is written: a refused
// archive writes nothing. filesMade (when given) gets the names of the files
// that were not there before, as they were opened.
bool extractZip(const QString& archive, const QString& targetFolder, QString& reason,
                setup::InstallManifest* manifest, QStringList* filesMade = nullptr);

}  // namespace installer
