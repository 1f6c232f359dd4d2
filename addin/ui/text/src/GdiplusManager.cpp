/*
 * Starts and stops GDI+ for one manager per thread; Shutdown uses the token that Startup stored,
 * so Startup comes first.
 */
#include "ui/text/GdiplusManager.h"

#include <foundation/ThreadInstanceRegistry.h>
#include <gdiplus/gdiplus.h>

void CGdiplusManagerImpl::Startup() {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
}

void CGdiplusManagerImpl::Shutdown() { Gdiplus::GdiplusShutdown(gdiplusToken); }

CGdiplusManagerImpl* GetThreadGdiplusManager() { return &GetThreadInstanceOf<CGdiplusManagerImpl>(); }
