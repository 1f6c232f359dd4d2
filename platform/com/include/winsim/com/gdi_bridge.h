// What the COM runtime needs of the GDI stand-in, handed in from above: the
// GDI library links the runtime (for its streams), so the runtime cannot
// link it back. The GDI library registers DeleteObject when it loads.
#pragma once

#include "win32/types.h"

namespace winsim::com {

using BitmapDeleter = BOOL (*)(HGDIOBJ);
void SetBitmapDeleter(BitmapDeleter deleter);

}  // namespace winsim::com
