// The operations that do not speak JSON: file download, the image effect and
// the QR-code entry. None of them logs a line.
#include <cairo.h>
#include <tellwire/Tellwire.h>
#include <winsim/machine.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "HttpHelper.h"
#include "ImageScatter.h"
#include "Operation.h"

using namespace tellwire;

namespace {

// Pictures are read and written as PNG; a 32-bit picture is one with an
// alpha channel, as the system's image loader reports it.
struct PngPicture {
  cairo_surface_t* surface = nullptr;
  ~PngPicture() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
  bool Loaded() const { return surface != nullptr && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int BitsPerPixel() const {
    if (!Loaded()) return 0;
    return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ? 32 : 24;
  }
};

PixelImage ReadPixels(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  PixelImage image;
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(&image.pixels[static_cast<size_t>(y) * image.width], data + static_cast<size_t>(y) * stride,
                static_cast<size_t>(image.width) * 4);
  }
  return image;
}

void WritePixels(cairo_surface_t* surface, const PixelImage& image) {
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(data + static_cast<size_t>(y) * stride, &image.pixels[static_cast<size_t>(y) * image.width],
                static_cast<size_t>(image.width) * 4);
  }
  cairo_surface_mark_dirty(surface);
}

bool HasPngExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".png";
}

}  // namespace

int Http_SealUp(std::string url, std::string, std::string& localPath) {
  return RunOperation([&] { return static_cast<int>(HttpHelper().DownloadUrlToFile(url, localPath)); });
}

int Http_ImageAnimation(std::string sourcePath, std::string destinationPath, int level) {
  return RunOperation([&] {
    PngPicture picture;
    picture.surface = cairo_image_surface_create_from_png(winsim::ToHostPath(std::string_view(sourcePath)).c_str());
    if (level == 0) return 1;
    const int steps = static_cast<int>(std::ceil(static_cast<float>(level) * 0.1f));
    if (picture.BitsPerPixel() != 32) return 0;

    PixelImage image = ReadPixels(picture.surface);
    ScatterPixels(image, steps);
    WritePixels(picture.surface, image);

    // The format follows the destination's extension; only PNG is written.
    // A failed save is not reported.
    const std::filesystem::path destination = winsim::ToHostPath(std::string_view(destinationPath));
    if (HasPngExtension(destination)) cairo_surface_write_to_png(picture.surface, destination.c_str());
    return 0;
  });
}

// Kept for callers that bind it; it has nothing to do.
int Http_QRCode(std::string, std::string) { return 0; }
