// The pixel-scatter effect on picture files. Pictures are written and read
// back with libpng itself, so the test sees the exact bytes of the files.
#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PictureSamples.h"
#include "test_environment.h"

namespace {

using picture_samples::Bytes;
using picture_samples::Pixels;

std::string Out(const char* name) { return (winsim::testing::Sandbox() / name).string(); }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

std::string WriteFile(const char* name, const Bytes& bytes) {
  const std::string path = Out(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Translucent and different at every pixel, so any change of colour, order
// or alpha shows.
Pixels Varied(int width, int height) {
  return picture_samples::Pattern(width, height, [](int x, int y) -> std::uint32_t {
    const std::uint32_t a = 0x20u + static_cast<std::uint32_t>((x * 7 + y * 3) % 0xD0);
    return (a << 24) | (0x11u + x) << 16 | (0x22u + y) << 8 | static_cast<std::uint32_t>(0x33 + x + y);
  });
}

TEST(ImageAnimationTest, LevelZeroAnswersOneAndWritesNothing) {
  EXPECT_EQ(Http_ImageAnimation(Out("missing.png"), Out("a.png"), 0), 1);
  EXPECT_FALSE(std::filesystem::exists(Out("a.png")));
}

TEST(ImageAnimationTest, PicturesWithoutAlphaOrThatDoNotLoadAreLeftAlone) {
  const std::string opaque = WriteFile("rgb.png", picture_samples::Png(Varied(20, 20), false));
  EXPECT_EQ(Http_ImageAnimation(opaque, Out("b.png"), 30), 0);
  EXPECT_EQ(Http_ImageAnimation(Out("missing.png"), Out("c.png"), 30), 0);
  EXPECT_FALSE(std::filesystem::exists(Out("b.png")));
  EXPECT_FALSE(std::filesystem::exists(Out("c.png")));
}

TEST(ImageAnimationTest, WithoutScatteringThePictureIsSavedWithItsExactPixels) {
  // d = 1 * 100 / 297 = 0: nothing moves. A pass through premultiplied
  // pixels would turn 0x80112233 into 0x80122234.
  Pixels source = Varied(100, 100);
  source.argb[0] = 0x80112233u;
  const std::string path = WriteFile("small.png", picture_samples::Png(source));
  ASSERT_EQ(Http_ImageAnimation(path, Out("same.png"), 10), 0);
  const Pixels saved = picture_samples::ReadPng(ReadFile(Out("same.png")));
  ASSERT_EQ(saved.width, 100);
  EXPECT_EQ(saved.argb[0], 0x80112233u);
  EXPECT_EQ(saved.argb, source.argb);
}

TEST(ImageAnimationTest, TheDestinationsExtensionChoosesTheFormat) {
  const Pixels source = Varied(30, 20);
  const std::string path = WriteFile("source.png", picture_samples::Png(source));
  ASSERT_EQ(Http_ImageAnimation(path, Out("out.bmp"), 5), 0);
  const Bytes bmp = ReadFile(Out("out.bmp"));
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[28], 32);  // the alpha is kept
  // Bottom-up rows of straight BGRA: the file's first row is the picture's last.
  const std::size_t offset = bmp[10];
  for (int x = 0; x < 30; ++x) {
    const std::uint8_t* p = bmp.data() + offset + 4 * x;
    const std::uint32_t pixel = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (p[1] << 8) | p[0];
    ASSERT_EQ(pixel, source.argb[19 * 30 + x]) << x;
  }

  ASSERT_EQ(Http_ImageAnimation(path, Out("out.JPG"), 5), 0);
  const Bytes jpeg = ReadFile(Out("out.JPG"));
  ASSERT_GE(jpeg.size(), 3u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);

  // No encoder for the extension, or no folder to write into: the failure
  // is answered and no file is left.
  EXPECT_EQ(Http_ImageAnimation(path, Out("out.gif"), 5), -1);
  EXPECT_FALSE(std::filesystem::exists(Out("out.gif")));
  EXPECT_EQ(Http_ImageAnimation(path, Out("no-such-folder/out.png"), 5), -1);
}

TEST(ImageAnimationTest, PicturesShrinkInsideATransparentBorderAndScatter) {
  const std::uint32_t colour = 0x80081119u;
  const Pixels source = picture_samples::Pattern(100, 100, [](int, int) -> std::uint32_t { return 0x80081119u; });
  const std::string path = WriteFile("seal.png", picture_samples::Png(source));
  EXPECT_EQ(Http_ImageAnimation(path, Out("scattered.png"), 30), 0);  // level 3, d = 1
  const Pixels scattered = picture_samples::ReadPng(ReadFile(Out("scattered.png")));
  ASSERT_EQ(scattered.width, 100);
  int transparent = 0;
  for (const std::uint32_t pixel : scattered.argb) {
    ASSERT_TRUE(pixel == 0 || pixel == colour) << std::hex << pixel;
    transparent += pixel == 0;
  }
  EXPECT_GT(transparent, 0);
  // Pixels two away from the edge draw only from the shrunken picture.
  for (int y = 2; y < 98; ++y) {
    for (int x = 2; x < 98; ++x) ASSERT_EQ(scattered.argb[y * 100 + x], colour) << x << "," << y;
  }
}

}  // namespace
