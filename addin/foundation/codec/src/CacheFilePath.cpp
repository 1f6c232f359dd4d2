/*
 * Appends random-number text to the folder text as given, adding no separator.
 */
#include "foundation/codec/CacheFilePath.h"

#include "foundation/text/StringUtility.h"

std::u16string MakeCacheFilePath(std::u16string_view cacheFolder) {
  std::u16string path(cacheFolder);
  path += GetStringUtility().RandomNumberText();
  return path;
}
