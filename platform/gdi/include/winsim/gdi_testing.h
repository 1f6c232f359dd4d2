// Controls for tests and people: pixels of windows and of the composed
// screen, PNG snapshots, and counters for leak checks. Production code never
// includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "win32/types.h"

namespace winsim::gdi {

// 0xAARRGGBB (premultiplied) of a window's client pixel; nullopt outside it
// or for a window that is gone.
std::optional<std::uint32_t> WindowPixel(HWND window, int x, int y);
// 0xFFRRGGBB of the composed screen: the desktop (what screen DCs drew)
// under the visible top-level windows in z-order, layered ones blended with
// their per-pixel and constant alpha.
std::optional<std::uint32_t> ScreenPixel(int x, int y);

bool SaveWindowPng(HWND window, const std::filesystem::path& path);
bool SaveScreenPng(const std::filesystem::path& path);

// GDI objects (bitmaps, brushes, pens, fonts, regions) made and not deleted.
std::size_t LiveGdiObjectCount();
// Device contexts (GetDC, CreateCompatibleDC) not yet released or deleted.
std::size_t LiveDcCount();
// Fonts made by CreateFontW/CreateFontIndirectW since the process started.
std::size_t FontsCreatedCount();

}  // namespace winsim::gdi
