// The test add-in's identity, shared by the module and the tests that
// register, load and watch it.
#pragma once

#include "com/guid.h"

inline constexpr CLSID CLSID_OfficeTestAddin{0x6B1D7E40, 0x2C5A, 0x4F8B, {0x9A, 0x3E, 0x51, 0xC2, 0x7D, 0x80, 0x11, 0x01}};
inline constexpr char16_t kOfficeTestAddinProgId[] = u"OfficeTest.Connect";

// Its files in the simulated machine: <machine>/testaddin/config.txt (lines
// "key=value", read at each connection) and <machine>/testaddin/log.txt
// (one line per thing that happened, appended as it happens).
//
// Settings:
//   cancelClose=1     DocumentBeforeClose / WorkbookBeforeClose set Cancel
//   nestedClose=1     DocumentBeforeClose closes the same document (SaveChanges 0)
//   quitInClose=1     DocumentBeforeClose / WorkbookBeforeClose ask Application.Quit
//   quitOnAction=1    a ribbon click asks Application.Quit
//   swallow=l,t,r,b   a WH_MOUSE hook swallows left-button clicks inside this
//                     screen rectangle
//   failConnection=1  OnConnection fails with E_FAIL
