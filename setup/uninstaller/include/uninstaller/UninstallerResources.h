// The uninstaller's own banner pictures under ":/new/prefix1/Resources/"
// ("bg_top.png", "bg_top2.png"): the same names as the installer's, with the
// uninstaller's texts, so each program loads only its own.
#pragma once

namespace uninstaller {

// Loads them once; later calls do nothing.
void initUninstallerResources();

}  // namespace uninstaller
