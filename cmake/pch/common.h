// The headers nearly every file of a target includes, parsed once per target
// instead of once per file (cmake/PrecompiledHeaders.cmake). Only what a file
// would include anyway: the standard library, fmt and spdlog where the target
// links them, and GoogleTest in the test programs.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef FMT_SHARED
#include "../fmt/vformat_extern.h"
#include <spdlog/logger.h>
#endif

#ifdef WINSIM_PCH_GTEST
#include <gtest/gtest.h>
#endif
