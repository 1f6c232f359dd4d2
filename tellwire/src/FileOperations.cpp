// The operations that do not speak JSON: file download, the image effect and
// the QR-code entry. None of them logs a line.
#include <atlimage/CImage.h>
#include <tellwire/Tellwire.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "HttpHelper.h"
#include "ImageScatter.h"
#include "Operation.h"

using namespace tellwire;

namespace {

// The picture as ATL's CImage holds it: straight (not premultiplied) pixels,
// 32 bits per pixel only for a picture with transparency. The effect works on
// those pixels, so a picture that does not move is saved with its exact
// colours.
std::u16string WidePath(const std::string& ansiPath) {
  const int length = MultiByteToWideChar(CP_ACP, 0, ansiPath.data(), static_cast<int>(ansiPath.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(std::max(length, 0)), u'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_ACP, 0, ansiPath.data(), static_cast<int>(ansiPath.size()), wide.data(), length);
  }
  return wide;
}

PixelImage ReadPixels(CImage& image) {
  PixelImage pixels;
  pixels.width = image.GetWidth();
  pixels.height = image.GetHeight();
  pixels.pixels.resize(static_cast<size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(&pixels.pixels[static_cast<size_t>(y) * pixels.width], image.GetPixelAddress(0, y),
                static_cast<size_t>(pixels.width) * 4);
  }
  return pixels;
}

void WritePixels(CImage& image, const PixelImage& pixels) {
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(image.GetPixelAddress(0, y), &pixels.pixels[static_cast<size_t>(y) * pixels.width],
                static_cast<size_t>(pixels.width) * 4);
  }
}

}  // namespace

int Http_SealUp(std::string url, std::string, std::string& localPath) {
  return RunOperation([&] { return static_cast<int>(HttpHelper().DownloadUrlToFile(url, localPath)); });
}

int Http_ImageAnimation(std::string sourcePath, std::string destinationPath, int level) {
  return RunOperation([&] {
    CImage image;
    const std::u16string source = WidePath(sourcePath);
    image.Load(reinterpret_cast<LPCWSTR>(source.c_str()));  // a picture that does not load stays empty
    if (level == 0) return 1;
    const int steps = static_cast<int>(std::ceil(static_cast<float>(level) * 0.1f));
    if (image.GetBPP() != 32) return 0;

    PixelImage pixels = ReadPixels(image);
    ScatterPixels(pixels, steps);
    WritePixels(image, pixels);

    // The format follows the destination's extension (PNG, BMP, JPEG). A
    // destination that cannot be written is a failure, not a success.
    const std::u16string destination = WidePath(destinationPath);
    return SUCCEEDED(image.Save(reinterpret_cast<LPCWSTR>(destination.c_str()))) ? 0 : kFailed;
  });
}

// Kept for callers that bind it; it has nothing to do.
int Http_QRCode(std::string, std::string) { return 0; }
