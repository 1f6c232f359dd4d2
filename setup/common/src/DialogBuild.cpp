#include "setup/DialogBuild.h"

#include <QtGlobal>
#include <atomic>

static void initResourcesOutsideNamespace() { Q_INIT_RESOURCE(setup); }

namespace setup {
namespace {
std::atomic<SetupProgram> g_program{SetupProgram::Installer};
}

void setDialogBuild(SetupProgram program) { g_program = program; }
SetupProgram dialogBuild() { return g_program; }
void initSetupResources() { initResourcesOutsideNamespace(); }

}  // namespace setup
