// A device context's drawing state (selected objects, colours, clip) and the
// pixels it draws into: a memory DC's selected bitmap, a window's surface or
// the screen buffer.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "gdi/gdi.h"
#include "pixel_view.h"
#include "winsim/internal/dc_registry.h"

namespace winsim::gdi {

struct DcState {
  HBITMAP bitmap = nullptr;  // memory DCs only
  HBRUSH brush = nullptr;    // null: the stock white brush
  HPEN pen = nullptr;        // null: the stock black pen
  HFONT font = nullptr;      // null: the default GUI font
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  int backMode = OPAQUE;
  POINT position{};
  cairo_region_t* clip = nullptr;  // owned; null: no clip

  DcState() = default;
  DcState(const DcState& other);
  DcState& operator=(const DcState&) = delete;
  ~DcState();
  void SetClip(const cairo_region_t* region);
};

struct DcAccess {
  internal::DcKind kind;
  HWND window;
  std::shared_ptr<DcState> state;
};

// The DC's kind and state (made on first use for DCs GetDC handed out);
// nullopt with a log line naming `caller` when dc is not a DC.
std::optional<DcAccess> AccessDc(HDC dc, const char* caller);

// Runs draw with the pixels dc draws into. False (and a log line) when dc is
// not a DC or has no pixels.
bool WithTarget(HDC dc, const char* caller, const std::function<void(const PixelView&, DcState&)>& draw);

// Restricts a canvas to the DC's clip region (in the canvas's user space).
void ApplyClip(cairo_t* cr, const DcState& state);
bool InsideClip(const DcState& state, int x, int y);

void SetCairoColour(cairo_t* cr, COLORREF colour);

// The screen's pixels (the desktop: what screen DCs draw, under the windows).
void WithScreenBuffer(const std::function<void(const PixelView&)>& use);

// What the screen shows: the desktop with the visible windows over it,
// opaque 0xFFRRGGBB rows top-down.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
ScreenImage ComposeScreen();

// Whether a DC of this kind and window stands for the whole screen (the
// screen DC and DCs of the desktop window).
bool IsScreenDc(internal::DcKind kind, HWND window);

}  // namespace winsim::gdi
