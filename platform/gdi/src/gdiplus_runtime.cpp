// GDI+ start-up, the encoder list and image attributes.
#include <atomic>

#include "gdi_log.h"
#include "gdi_objects.h"
#include "gdiplus/gdiplus.h"
#include "gdiplus_internal.h"
#include "raster.h"

namespace winsim::gdi {

namespace {
// Counts starts that have not been shut down yet; GDI+ is usable while it is above 0.
std::atomic<int> g_started{0};
}  // namespace

bool GdiplusStarted(const char* caller) {
  if (g_started.load() > 0) return true;
  Log().warn("{}: GDI+ has not been started (GdiplusStartup)", caller);
  return false;
}

// Returns a zero-filled raster, which is transparent black in premultiplied form, or null.
std::shared_ptr<Raster> Raster::Make(int width, int height) {
  // The signs are tested first, because a negative size cast to std::size_t would become huge. The
  // product is then formed in that wider type, not in int.
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
      static_cast<std::size_t>(width) * height * 4 > kMaxBitmapBytes) {
    Log().warn("a GDI+ image of {}x{} is refused", width, height);
    return nullptr;
  }
  auto raster = std::make_shared<Raster>();
  raster->width = width;
  raster->height = height;
  // Running out of memory becomes null like a refused size, so callers have one failure to handle.
  try {
    raster->pixels.assign(static_cast<std::size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return raster;
}

}  // namespace winsim::gdi

namespace Gdiplus {

namespace {
constexpr CLSID kPngEncoder{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}  // namespace

const CLSID& PngEncoderClsid() { return kPngEncoder; }

// All checks come before the count goes up, so a refused start needs no shutdown. Each successful
// one does.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  if (input->SuppressBackgroundThread && output == nullptr) return InvalidParameter;
  // Clears the caller's structure, so no stale hook pointers are left in it.
  if (output != nullptr) *output = GdiplusStartupOutput{};
  ++winsim::gdi::g_started;
  *token = 0x6d1f;  // opaque to callers; never 0
  return Ok;
}

// Every start gives the same token, so a non-zero token just takes one start off the count: after
// two starts, the first shutdown leaves GDI+ running.
void GdiplusShutdown(ULONG_PTR token) {
  if (token == 0) return;
  // Without the reset the count would stay at -1, and the next start would only bring it to 0,
  // which GdiplusStarted takes as not started.
  if (--winsim::gdi::g_started < 0) {
    winsim::gdi::g_started = 0;
    winsim::gdi::Log().warn("GdiplusShutdown without a matching start-up");
  }
}

// Callers size their buffer from this and pass both numbers on to GetImageEncoders.
Status GetImageEncodersSize(UINT* count, UINT* size) {
  if (count == nullptr || size == nullptr) return InvalidParameter;
  *count = 1;
  *size = sizeof(ImageCodecInfo);
  return Ok;
}

// A larger buffer is accepted, but only its first entry is written.
Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
  if (encoders == nullptr || count < 1 || size < sizeof(ImageCodecInfo)) return InvalidParameter;
  ImageCodecInfo info{};
  info.Clsid = kPngEncoder;
  info.FormatID = ImageFormatPNG;
  info.CodecName = u"Built-in PNG Codec";
  info.FormatDescription = u"PNG";
  info.FilenameExtension = u"*.PNG";
  info.MimeType = u"image/png";
  info.Flags = 0x00010007;  // encoder, decoder, supports bitmap, built-in
  info.Version = 1;
  encoders[0] = info;
  return Ok;
}

ImageAttributes::ImageAttributes() = default;
ImageAttributes::~ImageAttributes() = default;

// Keeps a copy, so the caller's matrix need not outlive the call. A refused call leaves the
// earlier matrix in force.
Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags, ColorAdjustType type) {
  if (matrix == nullptr) return InvalidParameter;
  if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) {
    winsim::gdi::Log().warn("ImageAttributes: colour matrices for pens, brushes or text are not modelled");
    return NotImplemented;
  }
  matrix_ = *matrix;
  hasMatrix_ = true;
  return Ok;
}

// Only the flag is dropped; matrix_ keeps its old values, so it means something only while
// hasMatrix_ is true.
Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
  hasMatrix_ = false;
  return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode wrap, const Color&, BOOL) {
  wrap_ = wrap;
  return Ok;
}

}  // namespace Gdiplus
