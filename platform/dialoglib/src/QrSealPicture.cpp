/*
 * Replaces a seal's picture with a QR code of the seal's identity that has the original picture in
 * its middle. The base64 PNG is decoded, drawn over the code with cairo, encoded as PNG again and
 * stored back as base64. The PNG data passes through memory by way of two stream callbacks.
 * Failures come back as false with an error text, and the seal record changes only on success.
 */
#include "QrSealPicture.h"

#include <cairo.h>
#include <openssl/evp.h>
#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "AnsiText.h"

namespace dialoglib {

namespace {

constexpr int kModulePixels = 4;
// QR readers need a blank margin of four modules around the code.
constexpr int kQuietModules = 4;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using Code = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

// Holds a view, so the PNG string must outlive the reading.
struct PngReader {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto& reader = *static_cast<PngReader*>(closure);
  // Cairo needs exactly the requested length, so a truncated picture is an error. The subtraction
  // cannot wrap because at never passes the size.
  if (reader.bytes.size() - reader.at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader.bytes.data() + reader.at, length);
  reader.at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string FromBase64(const std::string& text) {
  std::string bytes(3 * ((text.size() + 3) / 4), '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // Invalid base64 gives an empty string, which then fails as a PNG in ComposeQrSealPicture.
  if (length < 0) return {};
  // The decoder counts the padding as zero bytes.
  std::size_t size = static_cast<std::size_t>(length);
  // "QQ==" decodes to three bytes; removing one for each '=' leaves the single real byte.
  for (auto it = text.rbegin(); it != text.rend() && *it == '=' && size > 0; ++it) --size;
  bytes.resize(size);
  return bytes;
}

std::string ToBase64(const std::string& bytes) {
  // The extra byte is for the terminator that EVP_EncodeBlock writes; the resize below drops it.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

std::string QrSealIdentity(const std::string& name, const std::string& code, const std::string& certSerial) {
  return "SealName:" + name + "\nSealCode:" + code + "\nCertSerialNumber:" + certSerial;
}

bool ComposeQrSealPicture(const std::string& sealPng, const std::string& identity, std::string& png, std::string& error) {
  PngReader reader{sealPng};
  Surface seal(cairo_image_surface_create_from_png_stream(&ReadPng, &reader), &cairo_surface_destroy);
  if (cairo_surface_status(seal.get()) != CAIRO_STATUS_SUCCESS) {
    error = "the QR seal's picture is made from a PNG seal picture; this one is not a PNG";
    return false;
  }
  // Level H restores 30 % of the code: the seal covers a ninth of it.
  Code code(QRcode_encodeString8bit(identity.c_str(), 0, QR_ECLEVEL_H), &QRcode_free);
  if (!code) {
    error = "the seal's identity makes no QR code: " + std::string(std::strerror(errno));
    return false;
  }
  // For a code 25 modules wide this gives 33 modules and a side of 132 pixels.
  const int modules = code->width + 2 * kQuietModules;
  const int side = modules * kModulePixels;
  Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side), &cairo_surface_destroy);
  Context cr(cairo_create(picture.get()), &cairo_destroy);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  // The lowest bit of each module byte says whether it is dark. The rectangles are collected into
  // one path and filled together afterwards.
  for (int y = 0; y < code->width; ++y)
    for (int x = 0; x < code->width; ++x)
      if (code->data[y * code->width + x] & 1)
        cairo_rectangle(cr.get(), (kQuietModules + x) * kModulePixels, (kQuietModules + y) * kModulePixels,
                        kModulePixels, kModulePixels);
  cairo_fill(cr.get());

  // The seal on a white square in the middle third of the code.
  const double box = code->width * kModulePixels / 3.0;
  const double left = (side - box) / 2;
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  // The white ground keeps dark modules from showing through transparent parts of the seal.
  cairo_rectangle(cr.get(), left, left, box, box);
  cairo_fill(cr.get());
  const int width = cairo_image_surface_get_width(seal.get());
  const int height = cairo_image_surface_get_height(seal.get());
  // Scaling by the longer side keeps the proportions and fits the box. With a box of 33.3 pixels,
  // a 200x100 seal becomes 33.3x16.7 and is moved down 8.3 to centre it.
  const double scale = box / std::max(width, height);
  // Translate before scaling, since these offsets are in pixels of the finished picture.
  cairo_translate(cr.get(), left + (box - width * scale) / 2, left + (box - height * scale) / 2);
  cairo_scale(cr.get(), scale, scale);
  cairo_set_source_surface(cr.get(), seal.get(), 0, 0);
  cairo_paint(cr.get());
  cr.reset();

  png.clear();
  if (cairo_surface_write_to_png_stream(picture.get(), &WritePng, &png) != CAIRO_STATUS_SUCCESS) {
    error = "the QR seal's picture cannot be written as PNG";
    return false;
  }
  return true;
}

bool MakeQrSealPicture(SealDialogInfo& seal, std::string& error) {
  std::string png;
  // The identity is built from UTF-8 texts, so the code holds UTF-8 although the record's fields
  // are ANSI.
  const std::string identity =
      QrSealIdentity(AnsiToUtf8(seal.SealName), AnsiToUtf8(seal.SealCode), AnsiToUtf8(seal.CertSerialNumber));
  if (!ComposeQrSealPicture(FromBase64(seal.SealImageBase64), identity, png, error)) return false;
  seal.SealImageBase64 = ToBase64(png);
  return true;
}

}  // namespace dialoglib
