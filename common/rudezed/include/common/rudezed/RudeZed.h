// The logging module's two entries. A module that carries the logging module
// (the add-in, Tellwire) exports exactly these, with these C++ signatures.
#pragma once

#include <string>

#define RUDEZED_ENTRY __attribute__((visibility("default")))

// Sets up the module's log once: "<folder>log\<name>_01.log" ("app" when the
// name is empty). The last four arguments are not used; the log always writes
// each line at once, to the file only, from level 2 up. Later calls change
// nothing.
RUDEZED_ENTRY void log_init(std::string folder, std::string name, bool flag, unsigned int count, int level,
                            int mode);

// Writes one line with the text at level 4, tagged "RudeZed", line 11.
// Before any log_init the log is set up beside the executable, named after it.
RUDEZED_ENTRY void Writelog(std::string text);
