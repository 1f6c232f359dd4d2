// What the window manager and the COM runtime need of the GDI stand-in,
// handed in from above: GDI links this library, so this library cannot link
// GDI back. The GDI stand-in registers its functions when it loads; until
// then (a process without GDI) Gdi() answers null.
#pragma once

#include "win32/types.h"

namespace winsim::internal {

struct GdiBridge {
  // A new bitmap with the same size, format and pixels; null when the
  // handle is no bitmap.
  HBITMAP (*copyBitmap)(HBITMAP bitmap);
  BOOL (*deleteObject)(HGDIOBJ object);
  // GetObjectType: 0 for a handle that names no live object.
  DWORD (*objectType)(HGDIOBJ object);
};

void SetGdiBridge(const GdiBridge& bridge);
const GdiBridge* Gdi();

}  // namespace winsim::internal
