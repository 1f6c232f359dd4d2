// A picture's bytes as a cairo surface, with its transparency colour made
// transparent. PNG only: other kinds (JPEG, GIF, BMP) are drawn as a framed
// placeholder by the caller (logged), since the pictures the hosts place
// (seals) are PNG.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "office/render/render.h"

namespace winsim::office::render::detail {

// A white canvas of that many pixels; throws FileError past a sane size
// (page sizes and zoom come from files and callers, and a page of a few
// metres would otherwise ask for gigabytes).
// Sizes are rounded up to whole pixels.
cairo_surface_t* NewCanvas(double width, double height);

// Null when the bytes are not a PNG cairo can read, or when their header
// claims more pixels than a page picture may hold (logged). The caller
// destroys it.
cairo_surface_t* PictureSurface(const std::string& bytes, std::optional<std::uint32_t> transparencyColor);

// The pictures of one drawing, each decoded once however many shapes show
// it: a page may refer to one part dozens of times, and decoding is the
// dearest step of drawing a picture. Surfaces live as long as the cache.
class PictureCache {
 public:
  explicit PictureCache(const PictureBytes& bytes) : bytes_(bytes) {}
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // Null as PictureSurface answers it (kept, so it is not tried again).
  cairo_surface_t* Surface(const model::PictureData& picture, std::optional<std::uint32_t> transparencyColor);

 private:
  const PictureBytes& bytes_;
  // By part (or a new picture's bytes) and transparency colour.
  std::map<std::pair<std::string, std::optional<std::uint32_t>>, cairo_surface_t*> known_;
};

// Draws a surface stretched into a box, or a crossed frame when it is null.
void DrawPicture(cairo_t* cr, cairo_surface_t* surface, double x, double y, double w, double h);

// Ends drawing with cr, writes the surface and frees both; throws FileError
// when the PNG cannot be written. Both pointers are null after.
void FinishPng(cairo_t*& cr, cairo_surface_t*& surface, const std::string& path);

// Frees a canvas and its context when drawing stops early (a bound of work
// passed), unless FinishPng took them.
class CanvasGuard {
 public:
  CanvasGuard(cairo_t*& cr, cairo_surface_t*& surface) : cr_(cr), surface_(surface) {}
  ~CanvasGuard() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }
  CanvasGuard(const CanvasGuard&) = delete;
  CanvasGuard& operator=(const CanvasGuard&) = delete;

 private:
  cairo_t*& cr_;
  cairo_surface_t*& surface_;
};

}  // namespace winsim::office::render::detail
