#include "picture_surface.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "office/model/picture.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"
#include "package/office_log.h"

namespace winsim::office::render::detail {

namespace {

struct Reader {
  const std::string& bytes;
  std::size_t at = 0;
};

cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// A poster-sized page at 300 dpi is well inside; 64 megapixels is 256 MB.
// Pictures are held to the same bound: one is decoded at its full size before
// it is scaled into its frame, so a picture larger than any page picture
// (a header that claims 20000 x 20000 costs 1.6 GB) never shows more than a
// page could, and is not decoded.
constexpr long long kMaxCanvasSide = 16384;
constexpr long long kMaxCanvasPixels = 64LL << 20;

bool FitsCanvas(long long width, long long height) {
  return width <= kMaxCanvasSide && height <= kMaxCanvasSide && width * height <= kMaxCanvasPixels;
}

}  // namespace

cairo_surface_t* NewCanvas(double width, double height) {
  // Compared as doubles: a size past int (or NaN) must not be converted first.
  const double w = std::ceil(width), h = std::ceil(height);
  if (!(w >= 1 && h >= 1 && w <= kMaxCanvasSide && h <= kMaxCanvasSide && w * h <= kMaxCanvasPixels)) {
    const std::string what = "a picture of " + fmt::format("{:.0f}x{:.0f}", width, height) +
                             " pixels is too large to draw (at most " + std::to_string(kMaxCanvasSide) +
                             " pixels a side and " + std::to_string(kMaxCanvasPixels) + " in all)";
    Log().error("{}", what);
    throw FileError(what);
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw FileError("no memory for a picture of " + fmt::format("{:.0f}x{:.0f}", w, h) + " pixels");
  }
  return surface;
}

cairo_surface_t* PictureSurface(const std::string& bytes, std::optional<std::uint32_t> transparencyColor) {
  if (const auto info = model::ProbePicture(bytes); info && !FitsCanvas(info->width, info->height)) {
    Log().warn("a {} picture of {}x{} pixels is larger than a page picture may hold (at most {} pixels a side and {} "
               "in all): drawn as an empty frame",
               info->extension, info->width, info->height, kMaxCanvasSide, kMaxCanvasPixels);
    return nullptr;
  }
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return nullptr;
  // Counted before the decoder runs: a page of pictures each within a
  // page's size may still ask for more pixels than a drawing may decode.
  const auto info = model::ProbePicture(bytes);
  package::CountWork(package::Work::PicturesDecoded);
  package::CountWork(package::Work::PixelsDecoded,
                     info ? static_cast<std::uint64_t>(info->width) * static_cast<std::uint64_t>(info->height) : 0);
  Reader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(Read, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  if (!transparencyColor) return surface;
  // Premultiplied ARGB32 (or RGB24): pixels of exactly the colour and fully
  // opaque become transparent, as the clrChange element asks.
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                     cairo_image_surface_get_height(surface));
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_surface_flush(argb);
  const std::uint32_t wanted = 0xFF000000u | (*transparencyColor & 0xFFFFFF);
  unsigned char* data = cairo_image_surface_get_data(argb);
  const int stride = cairo_image_surface_get_stride(argb);
  for (int y = 0; y < cairo_image_surface_get_height(argb); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < cairo_image_surface_get_width(argb); ++x)
      if (row[x] == wanted) row[x] = 0;
  }
  cairo_surface_mark_dirty(argb);
  return argb;
}

PictureCache::~PictureCache() {
  for (const auto& [key, surface] : known_)
    if (surface != nullptr) cairo_surface_destroy(surface);
}

cairo_surface_t* PictureCache::Surface(const model::PictureData& picture,
                                       std::optional<std::uint32_t> transparencyColor) {
  auto key = std::make_pair(picture.part.empty() ? "\x01" + picture.bytes : picture.part, transparencyColor);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  cairo_surface_t* surface = PictureSurface(bytes_ ? bytes_(picture) : std::string(), transparencyColor);
  known_.emplace(std::move(key), surface);
  return surface;
}

void DrawPicture(cairo_t* cr, cairo_surface_t* surface, double x, double y, double w, double h) {
  // What painting the box costs, in device pixels.
  double dw = w, dh = h;
  cairo_user_to_device_distance(cr, &dw, &dh);
  if (std::isfinite(dw) && std::isfinite(dh))
    package::CountWork(package::Work::PixelsDrawn, static_cast<std::uint64_t>(std::min(std::abs(dw * dh), 1e18)));
  cairo_save(cr);
  if (surface != nullptr && w > 0 && h > 0) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / cairo_image_surface_get_width(surface), h / cairo_image_surface_get_height(surface));
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  } else {
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x, y, w, h);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_move_to(cr, x + w, y);
    cairo_line_to(cr, x, y + h);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void FinishPng(cairo_t*& drawing, cairo_surface_t*& canvas, const std::string& path) {
  cairo_t* cr = std::exchange(drawing, nullptr);
  cairo_surface_t* surface = std::exchange(canvas, nullptr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    Log().error("cannot write {}", path);
    throw FileError("cannot write " + path);
  }
}

}  // namespace winsim::office::render::detail
