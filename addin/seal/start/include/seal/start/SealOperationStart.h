// The start of a seal operation, up to the armed placement: the three stamp
// commands of the add-in object end here with the mode of the seal. The
// add-in object keeps the window the set-up ran under (`hostWindow`), the
// parent of every dialog opened here.
#pragma once

#include <windows.h>

#include <cstdint>

struct SealDialogInfo;

// The whole start: view checks, cancel of a pending placement, set-up.
void StartSealOperation(std::int32_t mode, HWND& hostWindow);
void InitializeSetupEleSeal();
// True when the placement is armed; on false everything is as it was.
bool SetupEleSeal(std::int32_t mode, HWND& hostWindow);
void FinalizeSetupEleSeal(bool armed);

// The seal chosen in the dialog can be stamped here: a size above 0 that fits
// the page, a code that a shape name can carry. False with a message shown.
bool CheckSealChoice(const SealDialogInfo& choice);
