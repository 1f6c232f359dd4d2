// The module's exported entries. Nothing thrown inside may reach the caller,
// which may be another module built with another runtime.
#include "common/rudezed/RudeZed.h"

#include <cstdio>
#include <exception>

#include "common/rudezed/RudeZedProcessLog.h"

void log_init(std::string folder, std::string name, bool /*flag*/, unsigned int /*count*/, int /*level*/,
              int /*mode*/) {
  try {
    rudezed::InitProcessLog(folder, name);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "log_init: %s\n", error.what());
  } catch (...) {
    std::fputs("log_init: unknown failure\n", stderr);
  }
}

void Writelog(std::string text) {
  try {
    rudezed::WriteProcessLog(rudezed::kWritelogLevel, rudezed::kWritelogSource, rudezed::kWritelogLine, text.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (...) {
    std::fputs("Writelog: unknown failure\n", stderr);
  }
}
