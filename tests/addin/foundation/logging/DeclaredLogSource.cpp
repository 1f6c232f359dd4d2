// A file that names the source its lines carry, as a class whose lines the
// log has always tagged with its name does.
#include "foundation/logging/Log.h"

WL_LOG_SOURCE("CDeclaredSource")

namespace log_macro_test {

void WriteFromDeclaredSource() {
  WL_LOG(Warning, "declared %s", "source");
  WL_LOG_AT(Debug, 639, "line %d kept", 639);
}

}  // namespace log_macro_test
