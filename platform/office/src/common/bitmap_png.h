// A bitmap's pixels written as a PNG file (command-bar faces in the dump).
#pragma once

#include <filesystem>

#include "win32/types.h"

namespace winsim::office::common {

bool SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& png);

}  // namespace winsim::office::common
