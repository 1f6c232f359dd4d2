/*
 * Exercises the shared seal image generator: a failed buffer load must still hand over an empty
 * image object, and the same pointer then receives a PNG read from the artwork folder. Named
 * loading and text rendering are pinned to failure, and shutdown to 0.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "seal/image/SealImageGenerator.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ArtworkFile(const std::string& name) {
  std::ifstream in(std::string(ARTWORK_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LoadFromBuffer, TheGeneratorHandsOverAnImageEvenWhenLoadingFails) {
  std::unique_ptr<CImage> image;
  EXPECT_FALSE(GetSealImageGenerator().LoadFromBuffer(nullptr, 0, image));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsNull());
  const Bytes png = ArtworkFile("seal_invalid.png");
  ASSERT_TRUE(GetSealImageGenerator().LoadFromBuffer(png.data(), static_cast<std::int32_t>(png.size()), image));
  EXPECT_EQ(image->GetWidth(), 200);
  EXPECT_EQ(&GetSealImageGenerator(), &GetSealImageGenerator());
  // Unlike LoadFromBuffer, a failed LoadNamedImage leaves the caller's pointer null.
  std::unique_ptr<CImage> none;
  EXPECT_FALSE(GetSealImageGenerator().LoadNamedImage("seal", none));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(GetSealImageGenerator().RenderText("text", 1, 2, 3, 4, 5));
  EXPECT_EQ(GetSealImageGenerator().Shutdown(true), 0);
}

}  // namespace
