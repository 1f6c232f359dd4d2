// A MENU resource written as UTF-8 text and compiled to the standard menu
// template (a MENUITEMTEMPLATEHEADER of two zero words, then the items depth
// first: a popup is its flags and text followed by its own items, a command
// item its flags, id and text; MF_END marks the last item of each level).
//
//   POPUP "&Seal" {
//     MENUITEM "Seal here", 32796
//     MENUITEM SEPARATOR
//     MENUITEM "Cancel", 32776
//   }
//
// Quoted texts take "" for a quote; '#' starts a comment to the end of the line.
#pragma once

#include <string>
#include <vector>

namespace rescompile {

// Throws std::runtime_error naming the line of the fault.
std::vector<unsigned char> CompileMenu(const std::string& source);

}  // namespace rescompile
