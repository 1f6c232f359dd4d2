#include "installer/InstallerResources.h"

#include <QtGlobal>
#include <mutex>

// Outside any namespace, as the resource macro requires.
static void loadInstallerResources() { Q_INIT_RESOURCE(installer); }

namespace installer {

void initInstallerResources() {
  static std::once_flag once;
  std::call_once(once, loadInstallerResources);
}

}  // namespace installer
