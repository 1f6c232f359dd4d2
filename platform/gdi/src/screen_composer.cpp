// The composed screen: the desktop buffer with the visible top-level
// windows over it, bottom first; and PNG snapshots for tests and people.
#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "dc_state.h"
#include "gdi_objects.h"
#include "picture_codec.h"
#include "winsim/gdi_testing.h"
#include "winsim/internal/dc_registry.h"
#include "winsim/internal/windows_view.h"

namespace winsim::gdi {

ScreenImage ComposeScreen() {
  ScreenImage screen;
  WithScreenBuffer([&](const PixelView& view) {
    screen.width = view.width;
    screen.height = view.height;
    screen.pixels.resize(static_cast<std::size_t>(view.width) * view.height);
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
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  for (std::uint32_t& pixel : screen.pixels) pixel |= 0xFF000000u;
  return screen;
}

namespace {

bool WritePng(const PixelView& view, AlphaMeaning alpha, const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(view, alpha, bytes)) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  return file && file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) &&
         file.flush();
}

}  // namespace

std::optional<std::uint32_t> WindowPixel(HWND window, int x, int y) {
  std::optional<std::uint32_t> pixel;
  internal::WithWindowSurfaceAsIs(window, [&](internal::WindowSurface& surface) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    pixel = surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
  });
  return pixel;
}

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
