// What the drawing layer sees of the window manager: each window's pixel
// surface and the top-level windows in z-order. Only the stand-ins' own code
// includes this header (the GDI stand-in draws into windows through it).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "win32/types.h"

namespace winsim::internal {

// A window's pixels: width x height 32-bit values (0xAARRGGBB, rows top-down).
// For a layered window the drawing layer records here what
// UpdateLayeredWindow set; `alpha` is the constant opacity.
struct WindowSurface {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  bool layered = false;
  BYTE alpha = 255;
};

// Runs `use` with the window's surface, created on first use and resized
// (pixels cleared) whenever the window's client area has another size.
// Answers false (without calling `use`) when `window` is not a window.
// `use` runs under the surface's own lock only, so it may call the window
// functions, but must not ask for the same window's surface again.
bool WithWindowSurface(HWND window, const std::function<void(WindowSurface&)>& use);

// Same, but leaves the surface's size as it is (UpdateLayeredWindow sets a
// layered window's surface to the size it was given).
bool WithWindowSurfaceAsIs(HWND window, const std::function<void(WindowSurface&)>& use);

struct TopLevelWindowView {
  HWND window = nullptr;
  RECT screenRect{};     // the whole window, in screen coordinates
  RECT clientScreen{};   // its client area, in screen coordinates
  bool visible = false;  // WS_VISIBLE
  bool layered = false;  // WS_EX_LAYERED
  BYTE alpha = 255;      // SetLayeredWindowAttributes(LWA_ALPHA), else 255
  COLORREF colorKey = 0; // SetLayeredWindowAttributes(LWA_COLORKEY)
  DWORD layeredFlags = 0;  // the LWA_ flags last set
};

// Every top-level window, the topmost first.
std::vector<TopLevelWindowView> TopLevelWindowsInZOrder();

}  // namespace winsim::internal

namespace winsim::internal {

// The drawing layer answers a region's bounding box, so RedrawWindow and
// InvalidateRgn can take a region (without it, a region means the whole
// client area).
void SetRegionBoundsProvider(std::function<bool(HRGN, RECT*)> provider);

}  // namespace winsim::internal
