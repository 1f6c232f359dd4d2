// Global memory blocks (HGLOBAL), as the clipboard and streams over memory
// use them. A movable block is reached only through GlobalLock; a fixed
// block's handle is its address.
#pragma once

#include "win32/types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

extern "C" {

// Null (and ERROR_NOT_ENOUGH_MEMORY) when the block cannot be had; a block
// of zero bytes is allowed, as on Windows.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Grows or shrinks the block, keeping its contents; a movable block keeps
// its handle. Null on failure, the block left as it was.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked, FALSE (last error NO_ERROR) once the
// lock count reaches zero, as on Windows.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Null on success; the handle back on failure.
HGLOBAL GlobalFree(HGLOBAL block);

}  // extern "C"
