// The pixel-scatter effect on picture files.
#include <cairo.h>
#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>

#include <filesystem>

#include "test_environment.h"

namespace {

std::string WritePicture(const char* name, cairo_format_t format, int width, int height, uint32_t colour) {
  const std::filesystem::path path = winsim::testing::Sandbox() / name;
  cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) reinterpret_cast<uint32_t*>(data + y * stride)[x] = colour;
  }
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  return path.string();
}

std::vector<uint32_t> ReadPixels(const std::string& path, int* width = nullptr) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
    pixels.insert(pixels.end(), row, row + w);
  }
  if (width != nullptr) *width = w;
  cairo_surface_destroy(surface);
  return pixels;
}

std::string Out(const char* name) { return (winsim::testing::Sandbox() / name).string(); }

TEST(ImageAnimationTest, LevelZeroAnswersOneAndWritesNothing) {
  EXPECT_EQ(Http_ImageAnimation(Out("missing.png"), Out("a.png"), 0), 1);
  EXPECT_FALSE(std::filesystem::exists(Out("a.png")));
}

TEST(ImageAnimationTest, PicturesWithoutAlphaOrThatDoNotLoadAreLeftAlone) {
  const std::string opaque = WritePicture("rgb.png", CAIRO_FORMAT_RGB24, 20, 20, 0xFF336699);
  EXPECT_EQ(Http_ImageAnimation(opaque, Out("b.png"), 30), 0);
  EXPECT_EQ(Http_ImageAnimation(Out("missing.png"), Out("c.png"), 30), 0);
  EXPECT_FALSE(std::filesystem::exists(Out("b.png")));
  EXPECT_FALSE(std::filesystem::exists(Out("c.png")));
}

TEST(ImageAnimationTest, SmallDistanceKeepsThePicture) {
  // Translucent: an opaque picture would be stored without its alpha channel.
  const std::string source = WritePicture("small.png", CAIRO_FORMAT_ARGB32, 100, 100, 0x80081119);
  EXPECT_EQ(Http_ImageAnimation(source, Out("same.png"), 10), 0);  // d = 1 * 100 / 297 = 0
  EXPECT_EQ(ReadPixels(Out("same.png")), ReadPixels(source));
}

TEST(ImageAnimationTest, PicturesShrinkInsideATransparentBorderAndScatter) {
  const std::string source = WritePicture("seal.png", CAIRO_FORMAT_ARGB32, 100, 100, 0x80081119);
  const uint32_t colour = ReadPixels(source).at(0);
  EXPECT_EQ(Http_ImageAnimation(source, Out("scattered.png"), 30), 0);  // level 3, d = 1
  int width = 0;
  const std::vector<uint32_t> pixels = ReadPixels(Out("scattered.png"), &width);
  ASSERT_EQ(width, 100);
  int transparent = 0;
  for (const uint32_t pixel : pixels) {
    ASSERT_TRUE(pixel == 0 || pixel == colour);
    transparent += pixel == 0;
  }
  EXPECT_GT(transparent, 0);
  // Pixels two away from the edge draw only from the shrunken picture.
  for (int y = 2; y < 98; ++y) {
    for (int x = 2; x < 98; ++x) ASSERT_EQ(pixels[y * 100 + x], colour) << x << "," << y;
  }
}

}  // namespace
