// Each setup program carries its own build of the dialog module; the few
// places where the two differ ask which program this is. Set once in main.
#pragma once

namespace setup {

enum class SetupProgram { Installer, Uninstaller };

void setDialogBuild(SetupProgram program);
SetupProgram dialogBuild();
inline bool isUninstallerBuild() { return dialogBuild() == SetupProgram::Uninstaller; }

// Loads the pictures under ":/new/prefix1/Resources/" (a static library's
// resources need one explicit call).
void initSetupResources();

}  // namespace setup
