// A view of pixels in GDI's layout (rows of 24- or 32-bit BGR(A), top-down
// or bottom-up), and the cairo surfaces that draw into or read from one.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace winsim::gdi {

struct PixelView {
  std::uint8_t* top = nullptr;  // first byte of the top row
  std::ptrdiff_t pitch = 0;     // bytes from a row to the one below (negative: bottom-up)
  int width = 0;
  int height = 0;
  int bpp = 32;

  std::uint8_t* Row(int y) const { return top + static_cast<std::ptrdiff_t>(y) * pitch; }
  bool Valid() const { return top != nullptr && width > 0 && height > 0; }
};

// Draws into a view with cairo in the view's own top-down coordinates. A
// bottom-up view gets a flipping base matrix; a 24-bit view is drawn through
// a 32-bit copy written back when the canvas goes.
class Canvas {
 public:
  explicit Canvas(const PixelView& view);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Context() const { return cr_; }
  const cairo_matrix_t& Base() const { return base_; }
  bool Ok() const { return cr_ != nullptr; }

 private:
  PixelView view_;
  std::vector<std::uint32_t> copy_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_matrix_t base_{};
};

// A view as a cairo source. `opaque` reads the alpha byte as 255.
class SourceImage {
 public:
  SourceImage(const PixelView& view, bool opaque);
  ~SourceImage();
  SourceImage(const SourceImage&) = delete;
  SourceImage& operator=(const SourceImage&) = delete;

  // A pattern that maps the source rectangle (sx, sy, sw, sh) of the view
  // onto the rectangle (dx, dy, dw, dh) of the user space it is used in.
  cairo_pattern_t* Pattern(double dx, double dy, double dw, double dh, double sx, double sy, double sw,
                           double sh) const;
  bool Ok() const { return surface_ != nullptr; }

 private:
  PixelView view_;
  std::vector<std::uint32_t> copy_;
  cairo_surface_t* surface_ = nullptr;
  bool flipped_ = false;
};

// Clips a blit of (sx, sy, sw, sh) onto (dx, dy, dw, dh) to the source's
// bounds, shrinking the destination in proportion. False when nothing is
// left or a size is not positive.
bool ClipToSource(double& dx, double& dy, double& dw, double& dh, double& sx, double& sy, double& sw, double& sh,
                  int sourceWidth, int sourceHeight);

}  // namespace winsim::gdi
