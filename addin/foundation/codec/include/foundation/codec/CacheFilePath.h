// Names of the add-in's cache files.
#pragma once

#include <string>
#include <string_view>

// A fresh cache file path: the cache folder (with its trailing separator, as
// the application environment gives it) followed directly by a random
// decimal number. Callers add the extension they need.
std::u16string MakeCacheFilePath(std::u16string_view cacheFolder);
