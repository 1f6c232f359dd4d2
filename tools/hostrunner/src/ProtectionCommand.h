// "unprotect <password>": a person who knows the password stops the active
// document's (Word, WPS) or the active sheet's (Excel, ET) protection, as
// from the Review tab, so that what they type next changes the document.
#pragma once

#include <string>

#include "Commands.h"

namespace hostrunner {

CommandResult Unprotect(winsim::office::Host& host, const std::string& password);

}  // namespace hostrunner
