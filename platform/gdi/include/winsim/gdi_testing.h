// Controls for tests and people: pixels of windows and of the composed
// screen, PNG snapshots, counters for leak checks, and the call log and
// injected faults of the entries whose failures callers handle. Production
// code never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

namespace winsim::gdi::testing {

// Every call a caller makes of CreateCompatibleDC, CreateDIBSection,
// CreateFontIndirectW, Image::FromFile, Image::FromStream, Image::Save,
// CImage::Load and CImage::Save, in order (both overloads of the last three
// log under one name; the calls the entries make of each other inside are
// not the caller's and are not logged).
struct Call {
  std::string function;
  bool succeeded = false;
};
std::vector<Call> Calls();
std::vector<Call> CallsOf(const std::string& function);
void ClearCalls();

// The n-th call (from 1, counted from now) of one of the logged entries fails,
// once or from then on, answering:
//   CreateCompatibleDC, CreateDIBSection, CreateFontIndirectW: null, with
//     `code` as the last error;
//   Image::Save: `code` as the Gdiplus::Status;
//   Image::FromFile, Image::FromStream: no image (`code` is only logged:
//     these answer nothing else);
//   CImage::Load, CImage::Save: `code` as the HRESULT.
void FailCall(const std::string& function, int nth, long code, bool fromThenOn = false);
void ClearFaults();

}  // namespace winsim::gdi::testing
