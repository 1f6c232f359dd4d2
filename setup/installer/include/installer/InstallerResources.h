// The installer's own pictures (banners, check box, buttons) under
// ":/new/prefix1/Resources/". The uninstaller carries pictures of the same
// names with its own texts, so each program loads only its own.
#pragma once

namespace installer {

// Loads them once; later calls do nothing.
void initInstallerResources();

}  // namespace installer
