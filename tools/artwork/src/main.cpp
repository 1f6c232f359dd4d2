// artwork: draws the add-in's pictures into a folder:
//   artwork <output folder>
// ribbon button images (32 x 32 PNG), legacy-toolbar faces (16 x 16 BMP),
// the progress bar's frame and inner bar, and the invalid-seal mark.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Icons.h"

namespace {

using DrawFunction = void (*)(cairo_t*);

struct Icon {
  DrawFunction draw;
  const char* ribbonFile;
  const char* toolbarFile;
};

const Icon kIcons[] = {
    {artwork::DrawSeal, "SEAL.png", "toolbar_eleseal.bmp"},
    {artwork::DrawBatchVerify, "Bach.png", "toolbar_batchverify.bmp"},
    {artwork::DrawSettings, "PerPa.png", "toolbar_settings.bmp"},
    {artwork::DrawAbout, "abort.png", "toolbar_about.bmp"},
    {artwork::DrawQRCode, "QRCode.png", "toolbar_qrcode.bmp"},
    {artwork::DrawCrossPage, "Param.png", "toolbar_crosspage.bmp"},
    {artwork::DrawAccount, "Account.png", "toolbar_account.bmp"},
};

bool WritePng(cairo_surface_t* surface, const std::filesystem::path& path) {
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

bool RibbonImage(const Icon& icon, const std::filesystem::path& folder) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(surface);
  icon.draw(cr);
  cairo_destroy(cr);
  const bool written = WritePng(surface, folder / icon.ribbonFile);
  cairo_surface_destroy(surface);
  return written;
}

// A 24-bit bottom-up BMP, as the resource compiler takes bitmaps.
bool WriteBmp24(cairo_surface_t* surface, const std::filesystem::path& path) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const std::uint32_t rowBytes = ((width * 3 + 3) / 4) * 4;
  const std::uint32_t imageBytes = rowBytes * height;
  std::ofstream out(path, std::ios::binary);
  auto put16 = [&](std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  out.put('B').put('M');
  put32(14 + 40 + imageBytes);
  put32(0);
  put32(14 + 40);
  put32(40);
  put32(width);
  put32(height);
  put16(1);
  put16(24);
  put32(0);
  put32(imageBytes);
  put32(3780);
  put32(3780);
  put32(0);
  put32(0);
  for (int y = height - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
    for (int x = 0; x < width; ++x) {
      out.put(static_cast<char>(row[x] & 0xFF)).put(static_cast<char>((row[x] >> 8) & 0xFF)).put(static_cast<char>((row[x] >> 16) & 0xFF));
    }
    for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) out.put(0);
  }
  return static_cast<bool>(out);
}

bool ToolbarFace(const Icon& icon, const std::filesystem::path& folder) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.9412, 0.9412, 0.9412);  // the button face colour
  cairo_paint(cr);
  cairo_scale(cr, 0.5, 0.5);
  // Square modules read better on whole pixels than smoothed to grey.
  if (icon.draw == artwork::DrawQRCode) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  icon.draw(cr);
  cairo_destroy(cr);
  const bool written = WriteBmp24(surface, folder / icon.toolbarFile);
  cairo_surface_destroy(surface);
  return written;
}

// The progress bar's frame (263 x 33): a light, rounded trough with a thin
// border; its corners stay inside the nine-grid's 9-pixel insets so that it
// stretches cleanly.
bool ProgressFrame(const std::filesystem::path& folder) {
  constexpr int kWidth = 263;
  constexpr int kHeight = 33;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  RoundedRectangle(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, 8);
  cairo_set_source_rgb(cr, 0.93, 0.94, 0.95);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.76, 0.79, 0.83);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
  const bool written = WritePng(surface, folder / "progressbar_bg.png");
  cairo_surface_destroy(surface);
  return written;
}

// The filled part (292 x 33): a blue rounded bar with a soft vertical shade,
// its corners inside the nine-grid's insets as well.
bool ProgressInner(const std::filesystem::path& folder) {
  constexpr int kWidth = 292;
  constexpr int kHeight = 33;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(shade, 0, 0.33, 0.62, 0.95);
  cairo_pattern_add_color_stop_rgb(shade, 1, 0.13, 0.42, 0.80);
  RoundedRectangle(cr, 0, 0, kWidth, kHeight, 8);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  cairo_destroy(cr);
  const bool written = WritePng(surface, folder / "progressbar_inner.png");
  cairo_surface_destroy(surface);
  return written;
}

// The mark laid over a seal found invalid: a broad dark cross, partly
// transparent so that the seal stays recognisable beneath it.
bool InvalidSealMark(const std::filesystem::path& folder) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 22);
  cairo_set_source_rgba(cr, 0.15, 0.15, 0.15, 0.78);
  cairo_move_to(cr, 30, 30);
  cairo_line_to(cr, 170, 170);
  cairo_move_to(cr, 170, 30);
  cairo_line_to(cr, 30, 170);
  cairo_stroke(cr);
  cairo_destroy(cr);
  const bool written = WritePng(surface, folder / "seal_invalid.png");
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: artwork <output folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  bool ok = ProgressFrame(folder) && ProgressInner(folder) && InvalidSealMark(folder);
  for (const Icon& icon : kIcons) ok = ok && RibbonImage(icon, folder) && ToolbarFace(icon, folder);
  if (!ok) {
    std::cerr << "artwork: cannot write the pictures into " << folder << "\n";
    return 1;
  }
  return 0;
}
