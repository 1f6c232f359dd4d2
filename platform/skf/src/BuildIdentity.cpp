/*
 * Keeps the WINSIM_SKF_* build macros in one shared constant object.
 */
#include "SkfBuild.h"

namespace skf {

const SkfBuild& ThisBuild() {
  static const SkfBuild build{WINSIM_SKF_FILE, WINSIM_SKF_VID, WINSIM_SKF_PID};
  return build;
}

}  // namespace skf
