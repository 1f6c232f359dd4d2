// A picture's bytes as a cairo surface, with its transparency colour made
// transparent. PNG only: other kinds (JPEG, GIF, BMP) are drawn as a framed
// placeholder by the caller (logged), since the pictures the hosts place
// (seals) are PNG.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>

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

// Draws a surface stretched into a box, or a crossed frame when it is null.
void DrawPicture(cairo_t* cr, cairo_surface_t* surface, double x, double y, double w, double h);

// Ends drawing with cr, writes the surface and frees both; throws FileError
// when the PNG cannot be written.
void FinishPng(cairo_t* cr, cairo_surface_t* surface, const std::string& path);

}  // namespace winsim::office::render::detail
