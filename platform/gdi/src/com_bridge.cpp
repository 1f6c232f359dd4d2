// Hands DeleteObject to the COM runtime, which cannot link us back: an OLE
// picture that owns its bitmap deletes it through this on its last release.
#include "gdi/gdi.h"
#include "winsim/com/gdi_bridge.h"

namespace {

const bool g_registered = [] {
  winsim::com::SetBitmapDeleter(&DeleteObject);
  return true;
}();

}  // namespace
