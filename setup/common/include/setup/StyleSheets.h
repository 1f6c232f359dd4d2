// The application style sheets of the two programs, built once at start-up
// after ScaleFactor is known.
#pragma once

#include <QString>

namespace setup {

QString installerStyleSheet();
QString uninstallerStyleSheet();

}  // namespace setup
