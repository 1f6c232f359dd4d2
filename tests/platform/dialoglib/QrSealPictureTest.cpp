// The QR seal's picture the stand-in hands over: the QR code of the chosen
// seal's identity, module for module as libqrencode makes it, with the
// seal's own picture in its middle.
#include <cairo.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <qrencode.h>

#include <cstring>
#include <memory>
#include <string>

#include "dialoglib/DialogLibTesting.h"
#include "dialoglib/MVOfficeUILayerExports.h"
#include "test_environment.h"

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A red ring on white, as a seal picture is handed over.
std::filesystem::path WriteSealPicture() {
  const std::filesystem::path path = winsim::testing::Sandbox() / "seal.png";
  // RGB24 stores no alpha, so the file holds an opaque picture whose background is the white
  // painted next.
  Surface seal(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 120), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(seal.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.85, 0, 0);
  cairo_set_line_width(cr, 12);
  // The angle 6.3 runs just past a full turn, which closes the ring. With radius 50 and a 12-pixel
  // line the ring covers 44 to 56 pixels from the centre, inside the 120-pixel square.
  cairo_arc(cr, 60, 60, 50, 0, 6.3);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(seal.get(), path.c_str());
  return path;
}

// Turns base64 text into a cairo surface by way of a PNG stream kept in memory. Bad input doesn't
// throw: the returned surface carries an error status, so check that before touching pixels.
Surface DecodePicture(const std::string& base64) {
  // Every four characters decode to three bytes, and a short last group counts as a full one: 8
  // characters give 3 * (11 / 4) = 6 bytes.
  std::string bytes(3 * ((base64.size() + 3) / 4), '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  // A negative length means malformed base64. The buffer then becomes empty and the first read
  // below fails.
  bytes.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
  struct Reader {
    std::string bytes;
    std::size_t at = 0;
  } reader{bytes};
  auto read = [](void* closure, unsigned char* data, unsigned int size) {
    auto& r = *static_cast<Reader*>(closure);
    // Since at never passes the size, the subtraction can't wrap. A request for more than is left
    // is refused whole, not partly filled.
    if (r.bytes.size() - r.at < size) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r.bytes.data() + r.at, size);
    r.at += size;
    return CAIRO_STATUS_SUCCESS;
  };
  return Surface(cairo_image_surface_create_from_png_stream(read, &reader), &cairo_surface_destroy);
}

struct Pixels {
  cairo_surface_t* surface;
  // The stride counts bytes, so the row is found on a byte pointer before the cast to 32-bit
  // pixels. The mask drops the top byte, which is alpha or unused.
  std::uint32_t At(int x, int y) const {
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  bool Dark(int x, int y) const {
    const std::uint32_t p = At(x, y);
    // Dark means a channel sum below 384. The ring's red, about 217 + 0 + 0, would count as dark
    // too, so the module comparison has to stay clear of the seal.
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
  }
};

TEST(QrSealPictureTest, IsTheCodeOfTheSealsIdentityWithTheSealInItsMiddle) {
  dialoglib::testing::ClearCalls();
  dialoglib::testing::WriteAnswersText(R"({"seal": {"SealName": "示例章", "SealCode": "S-9", "CertSerialNumber": "1101",
                                                   "SealImageFile": ")" +
                                       WriteSealPicture().string() + R"("}})");
  SealDialogInfo seal;
  ASSERT_EQ(0, QRCodeSealDlg(2, &seal));
  Surface picture = DecodePicture(seal.SealImageBase64);
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(picture.get())) << "the picture is no PNG";
  cairo_surface_flush(picture.get());
  const Pixels pixels{picture.get()};
  const int side = cairo_image_surface_get_width(picture.get());

  // Version 0 lets the encoder pick the smallest size that fits. Text, line order and error
  // correction level must equal those behind the picture, or the modules differ.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit("SealName:示例章\nSealCode:S-9\nCertSerialNumber:1101", 0, QR_ECLEVEL_H), &QRcode_free);
  ASSERT_TRUE(code);
  // The top-left finder pattern's first row is 7 dark modules: where the
  // first dark pixel is, and how long its run, give the code's grid.
  int left = -1, top = -1;
  // The break leaves just the inner loop; the outer one ends because top is then set.
  for (int y = 0; y < side && top < 0; ++y)
    for (int x = 0; x < side; ++x)
      if (pixels.Dark(x, y)) {
        left = x;
        top = y;
        break;
      }
  ASSERT_GE(top, 0) << "no dark pixel";
  int run = 0;
  while (left + run < side && pixels.Dark(left + run, top)) ++run;
  // A run of 28 pixels gives 4.0 pixels a module. The division is in floating point so that a
  // fractional scale doesn't drift across the code.
  const double module = run / 7.0;
  ASSERT_GE(left + code->width * module, side / 2.0) << "the code is smaller than the picture's half";
  ASSERT_LE(left + code->width * module, static_cast<double>(side));

  // Every module outside the middle third as the encoder made it; the seal
  // in the middle.
  const int width = code->width;
  int compared = 0, wrong = 0;
  for (int row = 0; row < width; ++row)
    for (int column = 0; column < width; ++column) {
      // For a width of 29, rows and columns 9 to 19 are left out, because the seal covers modules
      // there.
      const bool middle = row >= width / 3 && row < width - width / 3 && column >= width / 3 && column < width - width / 3;
      if (middle) continue;
      // The added half samples a module's centre, away from blurred edges: with left 16 and module
      // 4, column 2 is read at x = 26.
      const bool dark = pixels.Dark(static_cast<int>(left + (column + 0.5) * module),
                                    static_cast<int>(top + (row + 0.5) * module));
      ++compared;
      // In libqrencode's data the lowest bit of each byte is the module's colour; the higher bits
      // describe its role and must be masked off.
      wrong += dark != ((code->data[row * width + column] & 1) != 0);
    }
  EXPECT_EQ(0, wrong) << "of " << compared << " modules";
  int red = 0;
  for (int y = side / 3; y < side - side / 3; ++y)
    for (int x = side / 3; x < side - side / 3; ++x) {
      const std::uint32_t p = pixels.At(x, y);
      // The ring's red channel is near 217 with green and blue near 0, so these limits leave room
      // for scaling and exclude both black and white.
      red += ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
    }
  EXPECT_GT(red, 50) << "no seal in the middle";
}

TEST(QrSealPictureTest, ASealPictureThatIsNoPngFailsLoudly) {
  dialoglib::testing::ClearCalls();
  dialoglib::testing::WriteAnswersText(R"({"seal": {"SealName": "x", "SealCode": "S-1", "SealImageBase64": "QUJD"}})");
  SealDialogInfo seal;
  EXPECT_EQ(-1, QRCodeSealDlg(2, &seal));
  bool reported = false;
  for (const Json::Value& line : dialoglib::testing::ReadCallLog()) reported |= line.isMember("error");
  EXPECT_TRUE(reported);
}

}  // namespace
