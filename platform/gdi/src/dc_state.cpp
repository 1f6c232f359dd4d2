/*
 * Turns a DC handle into the pixels and drawing state behind it. AccessDc looks the handle up and
 * attaches a state on first use; WithTarget then picks the pixels by DC kind and passes them, with
 * that state, to a callback. The screen's pixels are one process-wide buffer held under its mutex
 * while the callback runs, so a callback must not ask for the screen again.
 */
#include "dc_state.h"

#include <mutex>
#include <vector>

#include "gdi_log.h"
#include "gdi_objects.h"
#include "winsim/internal/windows_view.h"

namespace winsim::gdi {

// The clip is owned, so it goes through SetClip for a region of its own; copying the pointer would
// destroy one region twice. It starts null by its member initialiser, so SetClip has nothing to
// free here.
DcState::DcState(const DcState& other)
    : bitmap(other.bitmap),
      brush(other.brush),
      pen(other.pen),
      font(other.font),
      textColour(other.textColour),
      backColour(other.backColour),
      backMode(other.backMode),
      position(other.position) {
  SetClip(other.clip);
}

DcState::~DcState() {
  if (clip != nullptr) cairo_region_destroy(clip);
}

void DcState::SetClip(const cairo_region_t* region) {
  // The old region goes before the copy is made, so region must not be this state's own clip.
  if (clip != nullptr) cairo_region_destroy(clip);
  clip = region != nullptr ? cairo_region_copy(region) : nullptr;
}

std::optional<DcAccess> AccessDc(HDC dc, const char* caller) {
  const auto info = internal::FindDc(dc);
  if (!info) {
    Log().warn("{}: {} is not a DC", caller, static_cast<const void*>(dc));
    return std::nullopt;
  }
  auto state = std::static_pointer_cast<DcState>(info->drawingState);
  if (state == nullptr) {
    // Draw with the state AttachDcState answers, not the one passed in, so the caller works on
    // what the registry holds.
    state = std::static_pointer_cast<DcState>(internal::AttachDcState(dc, std::make_shared<DcState>()));
    if (state == nullptr) return std::nullopt;  // released meanwhile
  }
  return DcAccess{info->kind, info->window, std::move(state)};
}

namespace {

struct ScreenBuffer {
  std::mutex mutex;
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
};

constexpr std::uint32_t kDesktopColour = 0xFF3A6EA5u;  // the classic desktop blue

ScreenBuffer& TheScreen() {
  // Never deleted, so drawing still works while static objects are torn down.
  static ScreenBuffer* const screen = new ScreenBuffer;
  return *screen;
}

}  // namespace

void WithScreenBuffer(const std::function<void(const PixelView&)>& use) {
  auto& screen = TheScreen();
  std::lock_guard lock(screen.mutex);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // The first call and any change of screen size refill the buffer with the desktop colour,
  // dropping what was drawn before. At 1920x1080 a row is 7680 bytes.
  if (width != screen.width || height != screen.height) {
    screen.width = width;
    screen.height = height;
    screen.pixels.assign(static_cast<std::size_t>(width) * height, kDesktopColour);
  }
  PixelView view{reinterpret_cast<std::uint8_t*>(screen.pixels.data()), static_cast<std::ptrdiff_t>(width) * 4,
                 width, height, 32};
  use(view);
}

bool IsScreenDc(internal::DcKind kind, HWND window) {
  return kind == internal::DcKind::Screen || (kind == internal::DcKind::Window && window == GetDesktopWindow());
}

bool WithTarget(HDC dc, const char* caller, const std::function<void(const PixelView&, DcState&)>& draw) {
  auto access = AccessDc(dc, caller);
  if (!access) return false;
  DcState& state = *access->state;
  if (IsScreenDc(access->kind, access->window)) {
    WithScreenBuffer([&](const PixelView& view) { draw(view, state); });
    return true;
  }
  switch (access->kind) {
    case internal::DcKind::Memory: {
      const auto bitmap = FindObject(state.bitmap, ObjectKind::Bitmap);
      if (bitmap == nullptr) {
        Log().warn("{}: the memory DC holds no bitmap", caller);
        return false;
      }
      draw(bitmap->bitmap.View(), state);
      return true;
    }
    case internal::DcKind::Window: {
      // Kept apart from found: a window that exists but has an empty surface answers false without
      // the "is gone" line.
      bool drawn = false;
      const bool found = internal::WithWindowSurface(access->window, [&](internal::WindowSurface& surface) {
        if (surface.width <= 0 || surface.height <= 0) return;
        PixelView view{reinterpret_cast<std::uint8_t*>(surface.pixels.data()),
                       static_cast<std::ptrdiff_t>(surface.width) * 4, surface.width, surface.height, 32};
        draw(view, state);
        drawn = true;
      });
      if (!found) Log().warn("{}: the DC's window {} is gone", caller, static_cast<const void*>(access->window));
      return drawn;
    }
    case internal::DcKind::Screen:
      WithScreenBuffer([&](const PixelView& view) { draw(view, state); });
      return true;
  }
  return false;
}

void ApplyClip(cairo_t* cr, const DcState& state) {
  if (state.clip == nullptr) return;
  const int count = cairo_region_num_rectangles(state.clip);
  // The rectangles gather in one path, so the clip is their union; clipping to each in turn would
  // leave only their intersection.
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(state.clip, i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr);  // an empty region clips everything away
}

bool InsideClip(const DcState& state, int x, int y) {
  return state.clip == nullptr || cairo_region_contains_point(state.clip, x, y);
}

void SetCairoColour(cairo_t* cr, COLORREF colour) {
  cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

}  // namespace winsim::gdi
