#include "Logging.h"

#include <tellwire/Tellwire.h>

#include <utility>

namespace tellwire {

void LogLine(std::string text) { Writelog(std::move(text)); }

}  // namespace tellwire

// The logging module's fixed set-up values, the ones log_init uses whatever
// it is given.
int Http_InitLog(std::string folder, std::string logName) {
  log_init(std::move(folder), std::move(logName), true, 10, 2, 1);
  return 0;
}
