// Tellwire's log lines go through its own instance of the logging module.
#pragma once

#include <string>

namespace tellwire {


// One line (ANSI text) through the module's Writelog.
void LogLine(std::string text);

}  // namespace tellwire
