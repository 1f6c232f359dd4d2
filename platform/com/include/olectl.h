// OLE controls: the picture made from a bitmap handle, and the
// self-registration and connection HRESULTs.
#pragma once

#include "ocidl.h"

using HPALETTE = void*;

struct PICTDESC {
  UINT cbSizeofstruct;  // must be sizeof(PICTDESC) of this build
  UINT picType;         // only PICTYPE_BITMAP is modelled
  union {
    struct {
      HBITMAP hbitmap;
      HPALETTE hpal;
    } bmp;
    struct {
      HICON hicon;
    } icon;
  };
};
using LPPICTDESC = PICTDESC*;

extern "C" {

// With own, the picture deletes the bitmap (DeleteObject) on its final
// release. A null bitmap makes an empty picture.
HRESULT OleCreatePictureIndirect(LPPICTDESC description, REFIID riid, BOOL own, void** picture);

}  // extern "C"
