/*
 * Reads the primary screen's pixel resolution through a screen device context, which it releases
 * before returning the size.
 */
#include <windows.h>

#include "foundation/environment/AppEnvironment.h"

ScreenSizeF CAppEnvironment::GetScreenSize() const {
  HDC screen = GetDC(nullptr);
  ScreenSizeF size;
  size.width = static_cast<float>(GetDeviceCaps(screen, HORZRES));
  size.height = static_cast<float>(GetDeviceCaps(screen, VERTRES));
  ReleaseDC(nullptr, screen);
  return size;
}
