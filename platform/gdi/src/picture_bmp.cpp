// BMP files written from a view, and the straight reading of a view's pixel
// that the encoders share.
#include <algorithm>

#include "picture_formats.h"

namespace winsim::gdi {

// Neither x nor y is checked here, so the caller must keep both inside the view. Only a 32-bit
// view has a fourth byte to read, hence the bpp test before p[3].
std::uint32_t StraightPixel(const PixelView& view, int x, int y, AlphaMeaning alpha) {
  const std::uint8_t* p = view.Row(y) + x * (view.bpp / 8);
  std::uint32_t r = p[2], g = p[1], b = p[0];
  std::uint32_t a = 255;
  if (view.bpp == 32 && alpha != AlphaMeaning::Ignored) {
    a = p[3];
    if (alpha == AlphaMeaning::Premultiplied && a != 255) {
      // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      // The cap handles a colour byte larger than its alpha, and alpha 0 gives black instead of a
      // division by zero.
      const auto undo = [a](std::uint32_t c) { return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      r = undo(r);
      g = undo(g);
      b = undo(b);
    }
  }
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Both early returns come before the first write to out, so a refused view leaves the caller's
// buffer as it was.
bool EncodeBmp(const PixelView& view, AlphaMeaning alpha, std::vector<std::uint8_t>& out) {
  if (!view.Valid()) return false;
  const bool withAlpha = view.bpp == 32 && alpha != AlphaMeaning::Ignored;
  const int bytesPerPixel = withAlpha ? 4 : 3;
  // BMP rows are padded to a multiple of four bytes: 5 pixels of 3 bytes make 15, rounded up to
  // 16. The padding keeps the zero that assign writes.
  const std::size_t stride = (static_cast<std::size_t>(view.width) * bytesPerPixel + 3) & ~std::size_t{3};
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(view.height);
  constexpr std::size_t kHeaders = 14 + 40;
  // The file size and pixel size are stored in 32-bit fields, so a larger picture cannot be
  // described.
  if (pixelBytes > 0xFFFFFFFFu - kHeaders) return false;
  out.assign(kHeaders + pixelBytes, 0);
  const auto put16 = [&out](std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&out](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, kHeaders);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(view.width));
  put32(22, static_cast<std::uint32_t>(view.height));  // positive: bottom-up
  put16(26, 1);
  put16(28, static_cast<std::uint32_t>(bytesPerPixel * 8));
  put32(34, static_cast<std::uint32_t>(pixelBytes));
  put32(38, 3780);  // 96 dpi
  put32(42, 3780);
  for (int y = 0; y < view.height; ++y) {
    // Views run top-down and the file bottom-up: in a picture 3 rows high, view row 0 goes to file
    // row 2.
    std::uint8_t* row = out.data() + kHeaders + static_cast<std::size_t>(view.height - 1 - y) * stride;
    for (int x = 0; x < view.width; ++x) {
      const std::uint32_t pixel = StraightPixel(view, x, y, alpha);
      std::uint8_t* q = row + static_cast<std::size_t>(x) * bytesPerPixel;
      q[0] = static_cast<std::uint8_t>(pixel);
      q[1] = static_cast<std::uint8_t>(pixel >> 8);
      q[2] = static_cast<std::uint8_t>(pixel >> 16);
      if (withAlpha) q[3] = static_cast<std::uint8_t>(pixel >> 24);
    }
  }
  return true;
}

}  // namespace winsim::gdi
