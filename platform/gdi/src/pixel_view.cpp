/*
 * Lets cairo draw into and read from pixel memory laid out the GDI way. A 32-bit view is wrapped
 * in place, so cairo works on the caller's bytes, while a 24-bit view is widened into a private
 * copy that Canvas writes back in its destructor and SourceImage just drops. A bottom-up view is
 * wrapped from its lowest address with a positive stride, and a matrix undoes the reversed rows:
 * Canvas's base matrix, or the one set on SourceImage's pattern. The view's memory must outlive
 * either object, and drawing on a 24-bit target reaches it only when the Canvas is destroyed.
 */
#include "pixel_view.h"

#include <algorithm>
#include <cstring>

namespace winsim::gdi {

namespace {

// 24-bit rows to and from 32-bit opaque pixels.
void Expand24(const PixelView& view, std::vector<std::uint32_t>& out) {
  out.resize(static_cast<std::size_t>(view.width) * view.height);
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* row = view.Row(y);
    std::uint32_t* dest = out.data() + static_cast<std::size_t>(y) * view.width;
    for (int x = 0; x < view.width; ++x) {
      const std::uint8_t* p = row + 3 * x;
      // Blue comes first in memory, so the bytes 0x10, 0x20, 0x30 become 0xFF302010.
      dest[x] = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
  }
}

// Expects `in` as Expand24 sized it, width * height pixels without row padding. The top byte is
// dropped, and padding at the end of the view's rows stays untouched.
void Shrink24(const std::vector<std::uint32_t>& in, const PixelView& view) {
  for (int y = 0; y < view.height; ++y) {
    std::uint8_t* row = view.Row(y);
    const std::uint32_t* src = in.data() + static_cast<std::size_t>(y) * view.width;
    for (int x = 0; x < view.width; ++x) {
      std::uint8_t* p = row + 3 * x;
      p[0] = static_cast<std::uint8_t>(src[x]);
      p[1] = static_cast<std::uint8_t>(src[x] >> 8);
      p[2] = static_cast<std::uint8_t>(src[x] >> 16);
    }
  }
}

// The lowest address of a 32-bit view and whether its rows run bottom-up.
std::uint8_t* Lowest(const PixelView& view, bool& flipped) {
  flipped = view.pitch < 0;
  // With a negative pitch the bottom row comes first in memory: height 3 and pitch -8 give top -
  // 16.
  return flipped ? view.Row(view.height - 1) : view.top;
}

}  // namespace

Canvas::Canvas(const PixelView& view) : view_(view) {
  cairo_matrix_init_identity(&base_);
  // An invalid view leaves cr_ null, so callers have to test Ok() before they use Context().
  if (!view.Valid()) return;
  if (view.bpp == 24) {
    Expand24(view, copy_);
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy_.data()), CAIRO_FORMAT_RGB24,
                                                   view.width, view.height, view.width * 4);
  } else {
    bool flipped = false;
    std::uint8_t* lowest = Lowest(view, flipped);
    surface_ = cairo_image_surface_create_for_data(lowest, CAIRO_FORMAT_ARGB32, view.width, view.height,
                                                   static_cast<int>(flipped ? -view.pitch : view.pitch));
    // Maps y to height - y: with height 10, the view's top edge 0 lands on surface edge 10, the
    // end of the memory. Code that sets a matrix of its own has to build on Base(), or a bottom-up
    // view comes out upside down.
    if (flipped) cairo_matrix_init(&base_, 1, 0, 0, -1, 0, view.height);
  }
  // cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked for.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return;
  }
  cr_ = cairo_create(surface_);
  cairo_set_matrix(cr_, &base_);
}

Canvas::~Canvas() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) {
    // Pending drawing must be in memory before the copy is read back below.
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
  }
  if (!copy_.empty()) Shrink24(copy_, view_);
}

SourceImage::SourceImage(const PixelView& view, bool opaque) : view_(view) {
  if (!view.Valid()) return;
  if (view.bpp == 24) {
    Expand24(view, copy_);
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy_.data()), CAIRO_FORMAT_RGB24,
                                                   view.width, view.height, view.width * 4);
  } else {
    std::uint8_t* lowest = Lowest(view, flipped_);
    surface_ = cairo_image_surface_create_for_data(lowest, opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                   view.width, view.height,
                                                   static_cast<int>(flipped_ ? -view.pitch : view.pitch));
  }
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
}

SourceImage::~SourceImage() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

// A pattern matrix runs from user space to the source, hence source size over destination size.
// With sx 0, sw 100, dx 10 and dw 50, a is 2 and x0 is -20, so user x 10 reads source 0 and user x
// 60 reads 100. Needs Ok() and non-zero dw and dh; the caller destroys the pattern.
cairo_pattern_t* SourceImage::Pattern(double dx, double dy, double dw, double dh, double sx, double sy, double sw,
                                      double sh) const {
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface_);
  const double a = sw / dw;
  const double d = sh / dh;
  const double x0 = sx - dx * a;
  const double y0 = sy - dy * d;
  cairo_matrix_t m;
  if (flipped_) {
    // The same mapping with the result subtracted from the height, because surface row 0 is the
    // view's bottom row.
    cairo_matrix_init(&m, a, 0, 0, -d, x0, view_.height - y0);
  } else {
    cairo_matrix_init(&m, a, 0, 0, d, x0, y0);
  }
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  return pattern;
}

bool ClipToSource(double& dx, double& dy, double& dw, double& dh, double& sx, double& sy, double& sw, double& sh,
                  int sourceWidth, int sourceHeight) {
  // Negated so that a NaN size fails as well; the divisions below then have positive divisors.
  if (!(dw > 0 && dh > 0 && sw > 0 && sh > 0)) return false;
  const double kx = dw / sw;
  const double ky = dh / sh;
  const double left = std::max(sx, 0.0);
  const double top = std::max(sy, 0.0);
  const double right = std::min(sx + sw, static_cast<double>(sourceWidth));
  const double bottom = std::min(sy + sh, static_cast<double>(sourceHeight));
  if (right <= left || bottom <= top) return false;
  // The shifts need the old sx and sy, so those are overwritten afterwards. Example: sx -10, sw
  // 100 onto dx 0, dw 200 with a source 50 wide has kx 2, which gives dx 20, dw 100, sx 0, sw 50.
  dx += (left - sx) * kx;
  dy += (top - sy) * ky;
  dw = (right - left) * kx;
  dh = (bottom - top) * ky;
  sx = left;
  sy = top;
  sw = right - left;
  sh = bottom - top;
  return true;
}

}  // namespace winsim::gdi
