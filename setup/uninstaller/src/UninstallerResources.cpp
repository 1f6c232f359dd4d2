#include "uninstaller/UninstallerResources.h"

#include <QtGlobal>
#include <mutex>

// Outside any namespace, as the resource macro requires.
static void loadUninstallerResources() { Q_INIT_RESOURCE(uninstaller); }

namespace uninstaller {

void initUninstallerResources() {
  static std::once_flag once;
  std::call_once(once, loadUninstallerResources);
}

}  // namespace uninstaller
