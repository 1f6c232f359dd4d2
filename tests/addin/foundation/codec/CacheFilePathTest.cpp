/*
 * Checks that a cache path is the given folder followed directly by one rand() value, by seeding
 * the generator twice with the same number.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/codec/CacheFilePath.h"

namespace {

TEST(PathText, CacheFilePathIsTheFolderAndARandomNumber) {
  std::srand(99);
  const std::string number = std::to_string(std::rand());
  std::srand(99);
  const std::u16string path = MakeCacheFilePath(u"C:\\Temp\\WL_ESeal\\Caches\\");
  EXPECT_EQ(path, u"C:\\Temp\\WL_ESeal\\Caches\\" + std::u16string(number.begin(), number.end()));
}

}  // namespace
