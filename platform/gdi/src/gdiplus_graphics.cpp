// The GDI+ drawing surface and its brushes, drawn with cairo into a DC's
// pixels or an image's.
#include <cmath>

#include "dc_state.h"
#include "gdi_log.h"
#include "gdiplus/gdiplus.h"
#include "gdiplus_internal.h"

using winsim::gdi::Log;
using winsim::gdi::Raster;

namespace winsim::gdi {

// What a Graphics draws on, and how. A non-null raster means an image, otherwise dc is the target.
// The settings are kept here and applied anew on each Run, so changing one affects later drawing
// only.
struct GraphicsTarget {
  HDC dc = nullptr;
  std::shared_ptr<Raster> raster;
  cairo_matrix_t transform{1, 0, 0, 1, 0, 0};
  Gdiplus::CompositingMode compositing = Gdiplus::CompositingModeSourceOver;
  Gdiplus::InterpolationMode interpolation = Gdiplus::InterpolationModeBilinear;
  Gdiplus::SmoothingMode smoothing = Gdiplus::SmoothingModeNone;

  // Runs draw on a context set up with the surface's transform and settings.
  bool Run(const std::function<void(cairo_t*)>& draw) const {
    // Sets up the context and then calls draw, which may still override a setting, as Clear does
    // with the operator.
    const auto prepare = [&](cairo_t* cr) {
      cairo_transform(cr, &transform);
      cairo_set_operator(cr, compositing == Gdiplus::CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                               : CAIRO_OPERATOR_OVER);
      // Only these two modes smooth edges; the others draw them hard.
      const bool smooth = smoothing == Gdiplus::SmoothingModeAntiAlias || smoothing == Gdiplus::SmoothingModeHighQuality;
      cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
      draw(cr);
    };
    if (raster != nullptr) {
      Canvas canvas(raster->View());
      if (!canvas.Ok()) return false;
      prepare(canvas.Context());
      return true;
    }
    return WithTarget(dc, "Graphics", [&](const PixelView& view, DcState& state) {
      Canvas canvas(view);
      if (!canvas.Ok()) return;
      // Must come before prepare: the region is in the DC's pixels, and the context still has no
      // surface transform. Applied after a scale of 2, a 10x10 clip would cover 20x20.
      ApplyClip(canvas.Context(), state);
      prepare(canvas.Context());
    });
  }

  cairo_filter_t Filter() const {
    // Modes not named here, low quality among them, draw as bilinear.
    switch (interpolation) {
      case Gdiplus::InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
      case Gdiplus::InterpolationModeBicubic:
      case Gdiplus::InterpolationModeHighQuality:
      case Gdiplus::InterpolationModeHighQualityBicubic: return CAIRO_FILTER_GOOD;
      default: return CAIRO_FILTER_BILINEAR;
    }
  }
};

namespace {

cairo_extend_t ExtendFor(Gdiplus::WrapMode wrap) {
  switch (wrap) {
    case Gdiplus::WrapModeTile: return CAIRO_EXTEND_REPEAT;
    case Gdiplus::WrapModeTileFlipX:
    case Gdiplus::WrapModeTileFlipY:
    // Cairo's reflect mirrors along both axes, so the three flip modes draw alike.
    case Gdiplus::WrapModeTileFlipXY: return CAIRO_EXTEND_REFLECT;
    default: return CAIRO_EXTEND_NONE;
  }
}

}  // namespace

}  // namespace winsim::gdi

namespace Gdiplus {

Brush::~Brush() = default;

namespace {
// A texture brush always tiles; attributes may only choose mirrored tiles.
WrapMode TileWrapFrom(const ImageAttributes* attributes) {
  // Clamp would reach ExtendFor as "none" and paint the tile just once, so it is replaced with
  // plain tiling.
  if (attributes == nullptr || attributes->Wrap() == WrapModeClamp) return WrapModeTile;
  return attributes->Wrap();
}
}  // namespace

TextureBrush::TextureBrush(Image* image, WrapMode wrap) : wrap_(wrap) {
  // A null image passes a size of 0, leaving Build to report the error in lastStatus_, since a
  // constructor has no status to return.
  Build(image, 0, 0, image != nullptr ? static_cast<REAL>(image->GetWidth()) : 0,
        image != nullptr ? static_cast<REAL>(image->GetHeight()) : 0, nullptr);
}
TextureBrush::TextureBrush(Image* image, WrapMode wrap, const RectF& source) : wrap_(wrap) {
  Build(image, source.X, source.Y, source.Width, source.Height, nullptr);
}
TextureBrush::TextureBrush(Image* image, WrapMode wrap, const Rect& source) : wrap_(wrap) {
  Build(image, static_cast<REAL>(source.X), static_cast<REAL>(source.Y), static_cast<REAL>(source.Width),
        static_cast<REAL>(source.Height), nullptr);
}
TextureBrush::TextureBrush(Image* image, const RectF& source, const ImageAttributes* attributes) {
  wrap_ = TileWrapFrom(attributes);
  Build(image, source.X, source.Y, source.Width, source.Height, attributes);
}
TextureBrush::TextureBrush(Image* image, const Rect& source, const ImageAttributes* attributes) {
  wrap_ = TileWrapFrom(attributes);
  Build(image, static_cast<REAL>(source.X), static_cast<REAL>(source.Y), static_cast<REAL>(source.Width),
        static_cast<REAL>(source.Height), attributes);
}
TextureBrush::~TextureBrush() = default;

// The common end of the constructors. It either fills tile_ or leaves a failure in lastStatus_;
// Fill checks both before it draws.
void TextureBrush::Build(Image* image, REAL x, REAL y, REAL width, REAL height, const ImageAttributes* attributes) {
  if (!winsim::gdi::GdiplusStarted("TextureBrush")) {
    lastStatus_ = GdiplusNotInitialized;
    return;
  }
  // !(width > 0) also turns away NaN, which width <= 0 would let through. The 0.001 forgives
  // rounding in the float sums: in an image 100 wide, x 90 with width 20 reaches 110 and is
  // refused, while a sum a hair above 100 passes.
  if (image == nullptr || image->Pixels() == nullptr || !(width > 0) || !(height > 0) || x < 0 || y < 0 ||
      x + width > image->GetWidth() + 0.001f || y + height > image->GetHeight() + 0.001f) {
    Log().warn("TextureBrush: the tile ({}, {}, {}, {}) is not inside the image", x, y, width, height);
    lastStatus_ = InvalidParameter;
    return;
  }
  // ExtractPixels needs somewhere to put the offsets, but they are not kept: Fill lays out the
  // whole tile raster from its own corner.
  double offsetX = 0;
  double offsetY = 0;
  // The colour matrix is handed over here, once, so Fill never looks at the attributes.
  tile_ = winsim::gdi::ExtractPixels(*image->Pixels(), x, y, width, height,
                                      attributes != nullptr ? attributes->Matrix() : nullptr, offsetX, offsetY);
  if (tile_ == nullptr) lastStatus_ = OutOfMemory;
}

Graphics::Graphics(HDC dc) : state_(std::make_unique<winsim::gdi::GraphicsTarget>()) {
  state_->dc = dc;
  if (!winsim::gdi::GdiplusStarted("Graphics")) {
    // Clear, Fill and Draw return this status before touching the surface, so an object that
    // failed to start draws nothing.
    lastStatus_ = GdiplusNotInitialized;
  } else if (!winsim::gdi::AccessDc(dc, "Graphics")) {
    lastStatus_ = InvalidParameter;
  }
}

Graphics::Graphics(Image* image) : state_(std::make_unique<winsim::gdi::GraphicsTarget>()) {
  if (!winsim::gdi::GdiplusStarted("Graphics")) {
    lastStatus_ = GdiplusNotInitialized;
  } else if (image == nullptr || image->Pixels() == nullptr) {
    lastStatus_ = InvalidParameter;
  } else {
    // Shares ownership of the raster, so the pixels stay alive even if the Image is destroyed
    // first.
    state_->raster = image->Pixels();
  }
}

Graphics::~Graphics() = default;

// The caller owns the result and deletes it. It is not null even when setup failed, so the status
// has to be checked.
Graphics* Graphics::FromHDC(HDC dc) { return new Graphics(dc); }
Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }
// Nothing is queued here: each drawing call does its work inside its own Run.
void Graphics::Flush() {}

Status Graphics::SetCompositingMode(CompositingMode mode) {
  state_->compositing = mode;
  return Ok;
}
CompositingMode Graphics::GetCompositingMode() const { return state_->compositing; }
Status Graphics::SetCompositingQuality(CompositingQuality) { return Ok; }  // cairo composites one way
Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  if (mode == InterpolationModeInvalid) return InvalidParameter;
  // Default is stored as the mode it stands for, so the getter answers Bilinear after Default was
  // set.
  state_->interpolation = mode == InterpolationModeDefault ? InterpolationModeBilinear : mode;
  return Ok;
}
InterpolationMode Graphics::GetInterpolationMode() const { return state_->interpolation; }
Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (mode == SmoothingModeInvalid) return InvalidParameter;
  state_->smoothing = mode;
  return Ok;
}
Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
  // A valid mode is accepted but not stored, so it has no effect on drawing.
  return mode == PixelOffsetModeInvalid ? InvalidParameter : Ok;
}

namespace {

// GDI+ orders: Prepend applies the new step first (in the local space),
// Append after the existing transform.
void Combine(cairo_matrix_t& current, const cairo_matrix_t& step, MatrixOrder order) {
  // cairo_matrix_multiply applies its first operand first. With a translation of 10 in place and a
  // scale of 2 as the step, x = 1 goes to 2 and then 12 when prepended, but to 11 and then 22 when
  // appended.
  cairo_matrix_t result;
  if (order == MatrixOrderPrepend) {
    cairo_matrix_multiply(&result, &step, &current);
  } else {
    cairo_matrix_multiply(&result, &current, &step);
  }
  current = result;
}

}  // namespace

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  cairo_matrix_t step;
  cairo_matrix_init_translate(&step, dx, dy);
  Combine(state_->transform, step, order);
  return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  // A zero factor gives a matrix with no inverse, which puts a cairo context into an error state;
  // it is refused before the stored transform changes.
  if (sx == 0 || sy == 0) return InvalidParameter;
  cairo_matrix_t step;
  cairo_matrix_init_scale(&step, sx, sy);
  Combine(state_->transform, step, order);
  return Ok;
}

Status Graphics::RotateTransform(REAL degrees, MatrixOrder order) {
  cairo_matrix_t step;
  // Cairo takes radians: 90 degrees is pi / 2. With y pointing down, a positive angle turns
  // clockwise.
  cairo_matrix_init_rotate(&step, degrees * M_PI / 180.0);
  Combine(state_->transform, step, order);
  return Ok;
}

Status Graphics::ResetTransform() {
  cairo_matrix_init_identity(&state_->transform);
  return Ok;
}

Status Graphics::Clear(const Color& colour) {
  if (lastStatus_ != Ok) return lastStatus_;
  const bool done = state_->Run([&](cairo_t* cr) {
    cairo_set_source_rgba(cr, colour.GetR() / 255.0, colour.GetG() / 255.0, colour.GetB() / 255.0,
                          colour.GetA() / 255.0);
    // Overrides the compositing mode that Run has set. The colour must replace the pixels, alpha
    // included; drawn over them, a fully transparent colour would change nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Paint covers everything inside the clip, whatever the transform.
    cairo_paint(cr);
  });
  return done ? Ok : GenericError;
}

Status Graphics::Fill(const Brush* brush, double x, double y, double width, double height) {
  if (lastStatus_ != Ok) return lastStatus_;
  if (brush == nullptr || brush->GetLastStatus() != Ok) return InvalidParameter;
  // An empty rectangle is a success with nothing drawn. The test follows the brush check, so a bad
  // brush is reported even for an empty rectangle.
  if (!(width > 0) || !(height > 0)) return Ok;
  const auto* solid = dynamic_cast<const SolidBrush*>(brush);
  const auto* texture = dynamic_cast<const TextureBrush*>(brush);
  // A brush that is neither solid nor a texture with a tile is refused here, so in the callback a
  // null solid means texture is usable.
  if (solid == nullptr && (texture == nullptr || texture->Tile() == nullptr)) return InvalidParameter;
  const bool done = state_->Run([&](cairo_t* cr) {
    cairo_pattern_t* pattern = nullptr;
    // Declared outside the branch because the pattern made from it is still read by cairo_fill
    // further down.
    std::unique_ptr<winsim::gdi::SourceImage> tile;
    if (solid != nullptr) {
      const Color colour = solid->GetColor();
      pattern = cairo_pattern_create_rgba(colour.GetR() / 255.0, colour.GetG() / 255.0, colour.GetB() / 255.0,
                                          colour.GetA() / 255.0);
    } else {
      // The tile starts at the world origin and follows the transform.
      Raster& raster = *texture->Tile();
      tile = std::make_unique<winsim::gdi::SourceImage>(raster.View(), false);
      // Equal source and destination sizes lay the tile one to one. With an 8-pixel tile in plain
      // tiling, a rectangle starting at x = 10 begins with tile column 2, so neighbouring fills
      // join without a seam.
      pattern = tile->Pattern(0, 0, raster.width, raster.height, 0, 0, raster.width, raster.height);
      cairo_pattern_set_extend(pattern, winsim::gdi::ExtendFor(texture->Wrap()));
      cairo_pattern_set_filter(pattern, state_->Filter());
    }
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    // The context took its own reference in cairo_set_source; this drops ours, while tile is still
    // alive.
    cairo_pattern_destroy(pattern);
  });
  return done ? Ok : GenericError;
}

// The integer and float forms both widen to double and share Fill, so their checks and results are
// the same.
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  return Fill(brush, x, y, width, height);
}
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  return Fill(brush, x, y, width, height);
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& rect) {
  return Fill(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
  return Fill(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

// Where the DrawImage forms end up. The source rectangle is fitted to the raster, its pixels are
// extracted, and the result is painted as a pattern into the destination rectangle under the
// current transform.
Status Graphics::Draw(Image* image, double dx, double dy, double dw, double dh, double sx, double sy, double sw,
                      double sh, const ImageAttributes* attributes) {
  if (lastStatus_ != Ok) return lastStatus_;
  if (image == nullptr || image->Pixels() == nullptr) return InvalidParameter;
  // Negative sizes are how a caller asks for a mirrored picture. An empty size is not refused
  // here.
  if (dw < 0 || dh < 0 || sw < 0 || sh < 0) {
    Log().warn("Graphics::DrawImage: mirrored drawing is not modelled");
    return NotImplemented;
  }
  Raster& raster = *image->Pixels();
  // A false answer means there is nothing to draw, which is a success and not an error.
  if (!winsim::gdi::ClipToSource(dx, dy, dw, dh, sx, sy, sw, sh, raster.width, raster.height)) return Ok;
  const ColorMatrix* matrix = attributes != nullptr ? attributes->Matrix() : nullptr;
  double opacity = 1.0;
  // With no matrix, the test stops early and opacity stays 1. A matrix that only scales alpha is
  // left out of the extraction and applied as the paint's alpha below, so at 0.5 the pixels are
  // extracted unchanged and painted at half strength.
  const bool opacityOnly = matrix == nullptr || winsim::gdi::IsOpacityMatrix(*matrix, opacity);
  double offsetX = 0;
  double offsetY = 0;
  auto part = winsim::gdi::ExtractPixels(raster, sx, sy, sw, sh, opacityOnly ? nullptr : matrix, offsetX, offsetY);
  if (part == nullptr) return OutOfMemory;
  const bool done = state_->Run([&](cairo_t* cr) {
    winsim::gdi::SourceImage source(part->View(), false);
    if (!source.Ok()) return;
    // The offsets replace sx and sy as the source origin, because the pattern reads the extracted
    // part and not the whole raster.
    cairo_pattern_t* pattern = source.Pattern(dx, dy, dw, dh, offsetX, offsetY, sw, sh);
    // Decides what is sampled beyond the part's edge. Without attributes that is clamp, which
    // reads as transparent.
    cairo_pattern_set_extend(pattern, winsim::gdi::ExtendFor(attributes != nullptr ? attributes->Wrap() : WrapModeClamp));
    // The tolerance absorbs rounding in the doubles, so a copy at its own size is not taken for a
    // scaled one.
    const bool scaled = std::abs(dw - sw) > 1e-6 || std::abs(dh - sh) > 1e-6;
    cairo_matrix_t transform;
    cairo_get_matrix(cr, &transform);
    const bool axisAligned = transform.xy == 0 && transform.yx == 0;
    // A copy that is neither scaled nor turned takes each pixel as it is; filtering could only
    // blur it. Otherwise the chosen interpolation applies.
    cairo_pattern_set_filter(pattern, !scaled && axisAligned ? CAIRO_FILTER_NEAREST : state_->Filter());
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, dx, dy, dw, dh);
    // Clip and paint stand in for a fill because cairo can only apply an overall alpha when
    // painting. The clip goes with the Canvas that Run made for this call.
    cairo_clip(cr);
    if (opacity >= 1.0) {
      cairo_paint(cr);
    } else {
      cairo_paint_with_alpha(cr, opacity);
    }
    cairo_pattern_destroy(pattern);
  });
  return done ? Ok : GenericError;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  // Draw checks for null as well, but the size is read before Draw is reached.
  if (image == nullptr) return InvalidParameter;
  const double w = image->GetWidth();
  const double h = image->GetHeight();
  return Draw(image, x, y, w, h, 0, 0, w, h, nullptr);
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (image == nullptr) return InvalidParameter;
  const double w = image->GetWidth();
  const double h = image->GetHeight();
  return Draw(image, x, y, w, h, 0, 0, w, h, nullptr);
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  if (image == nullptr) return InvalidParameter;
  // The source is the whole image, so a destination of another size scales it: 100x50 drawn into
  // 200x100 doubles it.
  return Draw(image, x, y, width, height, 0, 0, image->GetWidth(), image->GetHeight(), nullptr);
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  if (image == nullptr) return InvalidParameter;
  return Draw(image, x, y, width, height, 0, 0, image->GetWidth(), image->GetHeight(), nullptr);
}
Status Graphics::DrawImage(Image* image, const Rect& dest) {
  // The members' type picks the overload: Rect goes to the integer form, RectF to the float form.
  return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
}
Status Graphics::DrawImage(Image* image, const RectF& dest) {
  return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
}
Status Graphics::DrawImage(Image* image, const Rect& dest, INT xSource, INT ySource, INT widthSource,
                           INT heightSource, Unit unit, const ImageAttributes* attributes) {
  // Other units are refused rather than read as pixels, which would pick the wrong part of the
  // image. A null image needs no test here, since Draw makes it before using the image.
  if (unit != UnitPixel) {
    Log().warn("Graphics::DrawImage: source units other than pixels are not modelled");
    return NotImplemented;
  }
  return Draw(image, dest.X, dest.Y, dest.Width, dest.Height, xSource, ySource, widthSource, heightSource,
              attributes);
}
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL xSource, REAL ySource, REAL widthSource,
                           REAL heightSource, Unit unit, const ImageAttributes* attributes) {
  if (unit != UnitPixel) {
    Log().warn("Graphics::DrawImage: source units other than pixels are not modelled");
    return NotImplemented;
  }
  // Fractional source positions go on to Draw unrounded, so a start of 0.5 is not moved to a whole
  // pixel here.
  return Draw(image, dest.X, dest.Y, dest.Width, dest.Height, xSource, ySource, widthSource, heightSource,
              attributes);
}

}  // namespace Gdiplus
