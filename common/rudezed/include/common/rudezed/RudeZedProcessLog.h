// The module's one log object of this process, behind the two entries.
#pragma once

#include <string>

#include "common/rudezed/HLogFile.h"

namespace rudezed {

// The values every initialisation uses, whatever log_init was given.
inline constexpr bool kWriteAtOnce = true;
inline constexpr int kCount = 10;
inline constexpr int kMinLevel = 2;
inline constexpr int kOutput = HLogFile::kToFile;

inline constexpr int kWritelogLevel = 4;
inline constexpr const char* kWritelogSource = "RudeZed";
inline constexpr int kWritelogLine = 11;

// Makes the log object on the first call only (safe when several threads
// race to be first); later calls change nothing. Throws only when the object
// cannot be made.
void InitProcessLog(const std::string& folder, const std::string& name);

// Settles the folder and name of a log nobody initialised: the executable's
// folder and its file name without the extension.
void InitDefaultProcessLog();

// The log object, or null before the first initialisation.
HLogFile* ProcessLog();

// Writes one line, setting the log up with its defaults first when needed.
// Throws std::runtime_error("log_get_block log_init_real failed...") when no
// log object can be had.
void WriteProcessLog(int level, const char* source, int line, const char* text);

// Tests only: forgets the log object (closing its file), so that the next
// call initialises again. No other thread may be logging meanwhile.
void ResetProcessLogForTesting();

}  // namespace rudezed
