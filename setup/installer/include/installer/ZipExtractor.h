// Unpacks one ZIP part into the install folder: folders are entries whose
// external attributes are exactly 16, everything else is a file written into
// an existing folder. Names that would land outside the folder are refused.
#pragma once

#include <QString>

namespace installer {

// archive and targetFolder are host paths; targetFolder ends with "/".
// False with a reason when the archive cannot be read, an entry is refused or
// a file cannot be written.
bool extractZip(const QString& archive, const QString& targetFolder, QString& reason);

}  // namespace installer
