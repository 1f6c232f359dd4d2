// The composed screen: the desktop buffer with the visible top-level
// windows over it, bottom first; and PNG snapshots for tests and people.
#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "dc_state.h"
#include "gdi_objects.h"
#include "icon_drawing.h"
#include "win32/cursor.h"
#include "win32/window.h"
#include "picture_codec.h"
#include "winsim/gdi_testing.h"
#include "winsim/internal/dc_registry.h"
#include "winsim/internal/windows_view.h"

namespace winsim::gdi {
namespace {

// Child windows draw into surfaces of their own: each visible child goes
// over its parent's client area, bottom first, clipped to the parent, and
// its own children over it.
void PaintChildren(cairo_t* cr, HWND parent, const RECT& parentClient) {
  // GetWindow walks from the top down, so the handles are gathered first and then painted in
  // reverse.
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  std::reverse(children.begin(), children.end());  // GW_CHILD is the topmost
  for (HWND child : children) {
    // Skipping a hidden child skips its descendants too, because the recursion is the last step of
    // the loop body. The test for an empty clip below works the same way.
    if (!IsWindowVisible(child)) continue;
    RECT client{};
    GetClientRect(child, &client);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    // A client rectangle starts at (0, 0), so client.right and client.bottom are its size and only
    // the origin has to be converted to screen coordinates.
    const RECT place{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // The part of the child inside its parent: a child spanning 80 to 130 in a parent spanning 0
    // to 100 keeps 80 to 100. This result is passed down as the next parent rectangle, so a
    // grandchild is cut by all its ancestors, not just the nearest one.
    const RECT clip{std::max(place.left, parentClient.left), std::max(place.top, parentClient.top),
                    std::min(place.right, parentClient.right), std::min(place.bottom, parentClient.bottom)};
    if (clip.right <= clip.left || clip.bottom <= clip.top) continue;
    internal::WithWindowSurfaceAsIs(child, [&](internal::WindowSurface& surface) {
      if (surface.width <= 0 || surface.height <= 0) return;
      // RGB24 makes cairo ignore the top byte, so whatever value drawing left there cannot make a
      // child see-through.
      cairo_surface_t* source = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(surface.pixels.data()), CAIRO_FORMAT_RGB24, surface.width, surface.height,
          surface.width * 4);
      cairo_set_source_surface(cr, source, place.left, place.top);
      cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
      cairo_clip(cr);
      cairo_paint(cr);
      cairo_reset_clip(cr);
      // Setting another source makes the context give up its reference to `source`. Without this
      // the context would still point at the window's pixels after the callback has ended.
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_surface_destroy(source);
    });
    // Runs whatever the callback did, since a return inside the lambda leaves only the lambda: a
    // child with an empty surface still gets its own children painted.
    PaintChildren(cr, child, clip);
  }
}

// The current cursor at the cursor position, its hot spot on the point, so
// a person sees in a screen picture what the user would. The system's own
// cursors have no pictures here and draw nothing.
void DrawCursor(ScreenImage& screen) {
  const HCURSOR cursor = GetCursor();
  ICONINFO info{};
  if (cursor == nullptr || !GetIconInfo(cursor, &info)) return;
  if (info.hbmMask != nullptr) {
    POINT at{};
    GetCursorPos(&at);
    PixelView view{reinterpret_cast<std::uint8_t*>(screen.pixels.data()), static_cast<std::ptrdiff_t>(screen.width) * 4,
                   screen.width, screen.height, 32};
    POINT hotSpot{static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
    if (info.fIcon) {
      // An icon's hot spot is its centre, whatever the record says.
      const auto mask = FindObject(info.hbmMask, ObjectKind::Bitmap);
      // A mask without a colour bitmap holds two masks stacked, twice the icon's height, so its
      // height is halved once more: a 32 by 64 mask gives the hot spot (16, 16), as does a 32 by
      // 32 mask with a colour bitmap.
      if (mask != nullptr)
        hotSpot = {mask->bitmap.width / 2, (info.hbmColor != nullptr ? mask->bitmap.height : mask->bitmap.height / 2) / 2};
    }
    // With the pointer at (100, 50) and the hot spot (16, 16), the picture's corner goes to (84,
    // 34).
    DrawIconOnto(view, at.x - hotSpot.x, at.y - hotSpot.y, info.hbmMask, info.hbmColor);
    // GetIconInfo hands out bitmaps that belong to the caller, so both are deleted here; otherwise
    // each composed screen would leave two more objects alive.
    DeleteObject(info.hbmMask);
  }
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
}

}  // namespace

// Copies the desktop buffer into an image of its own, paints the visible windows over it from the
// bottom up and adds the cursor last, so that it lies over them all. Window surfaces are only
// read, and the desktop buffer itself is left unchanged.
ScreenImage ComposeScreen() {
  ScreenImage screen;
  WithScreenBuffer([&](const PixelView& view) {
    screen.width = view.width;
    screen.height = view.height;
    screen.pixels.resize(static_cast<std::size_t>(view.width) * view.height);
    // Copied row by row through Row(), since the view may be padded or bottom-up while
    // screen.pixels is packed and top-down. The rows are read as 32-bit pixels, so the screen
    // buffer has to be of that depth.
    for (int y = 0; y < view.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(view.Row(y));
      for (int x = 0; x < view.width; ++x) screen.pixels[static_cast<std::size_t>(y) * view.width + x] = row[x] | 0xFF000000u;
    }
  });
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(screen.pixels.data()), CAIRO_FORMAT_RGB24, screen.width, screen.height,
      screen.width * 4);
  cairo_t* cr = cairo_create(target);
  auto windows = internal::TopLevelWindowsInZOrder();
  std::reverse(windows.begin(), windows.end());  // bottom first
  for (const auto& view : windows) {
    if (!view.visible) continue;
    internal::WithWindowSurfaceAsIs(view.window, [&](internal::WindowSurface& surface) {
      if (surface.width <= 0 || surface.height <= 0) return;
      // A layered window's surface (UpdateLayeredWindow) covers the whole
      // window with premultiplied alpha; an ordinary one the client area,
      // opaque.
      const RECT place = surface.layered ? view.screenRect : view.clientScreen;
      // Alpha runs from 0 to 255, so 128 paints at about 0.5. A layered surface brings its own
      // alpha, a layered window without one uses the window's, and an ordinary window is painted
      // at 1.0.
      const double constant = (view.layered ? (surface.layered ? surface.alpha : view.alpha) : 255) / 255.0;
      cairo_surface_t* source = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(surface.pixels.data()),
          surface.layered ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, surface.width, surface.height,
          surface.width * 4);
      cairo_set_source_surface(cr, source, place.left, place.top);
      cairo_rectangle(cr, place.left, place.top, surface.width, surface.height);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, constant);
      cairo_reset_clip(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);  // lets go of the window's pixels
      cairo_surface_destroy(source);
    });
    // A layered window is shown by its own surface alone; its child windows are not painted.
    if (!view.layered) PaintChildren(cr, view.window, view.clientScreen);
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  // The top byte of an RGB24 pixel is undefined after cairo has drawn, so it is made opaque again
  // before the pixels are used as 32-bit colour. The flush above has to come first, since the
  // pixels are now changed without cairo.
  for (std::uint32_t& pixel : screen.pixels) pixel |= 0xFF000000u;
  DrawCursor(screen);
  return screen;
}

namespace {

// Encodes in memory before opening the file, so a failed encoding does not truncate a picture
// already there. The flush is part of the result because a full disk may show up only then.
bool WritePng(const PixelView& view, AlphaMeaning alpha, const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(view, alpha, bytes)) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  return file && file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) &&
         file.flush();
}

}  // namespace

// Gives the stored value as it is, top byte included. The result stays empty when the point is
// outside the surface or the callback is not run.
std::optional<std::uint32_t> WindowPixel(HWND window, int x, int y) {
  std::optional<std::uint32_t> pixel;
  internal::WithWindowSurfaceAsIs(window, [&](internal::WindowSurface& surface) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    pixel = surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
  });
  return pixel;
}

// Composes the entire screen, cursor included, for a single pixel; to test many points, call
// ComposeScreen once and index its pixels.
std::optional<std::uint32_t> ScreenPixel(int x, int y) {
  const ScreenImage screen = ComposeScreen();
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return std::nullopt;
  return screen.pixels[static_cast<std::size_t>(y) * screen.width + x];
}

bool SaveWindowPng(HWND window, const std::filesystem::path& path) {
  bool saved = false;
  internal::WithWindowSurfaceAsIs(window, [&](internal::WindowSurface& surface) {
    if (surface.width <= 0 || surface.height <= 0) return;
    PixelView view{reinterpret_cast<std::uint8_t*>(surface.pixels.data()),
                   static_cast<std::ptrdiff_t>(surface.width) * 4, surface.width, surface.height, 32};
    // Only a layered surface has a meaningful alpha byte; for an ordinary window it is ignored, or
    // the picture could come out transparent.
    saved = WritePng(view, surface.layered ? AlphaMeaning::Premultiplied : AlphaMeaning::Ignored, path);
  });
  return saved;
}

bool SaveScreenPng(const std::filesystem::path& path) {
  ScreenImage screen = ComposeScreen();
  PixelView view{reinterpret_cast<std::uint8_t*>(screen.pixels.data()), static_cast<std::ptrdiff_t>(screen.width) * 4,
                 screen.width, screen.height, 32};
  return WritePng(view, AlphaMeaning::Ignored, path);
}

std::size_t LiveGdiObjectCount() { return LiveObjectCount(); }
std::size_t LiveDcCount() { return internal::LiveDcCount(); }
std::size_t FontsCreatedCount() { return FontsCreated(); }

}  // namespace winsim::gdi
