// GDI+ images and bitmaps.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "entry_log.h"
#include "gdi_log.h"
#include "gdi_objects.h"
#include "gdiplus/gdiplus.h"
#include "gdiplus_internal.h"
#include "picture_codec.h"

using winsim::gdi::Log;
using winsim::gdi::Raster;

namespace winsim::gdi {

namespace {

// Rounds to nearest with halves away from zero, then clamps before narrowing, so 127.5 gives 128
// and 300 gives 255 where a bare cast to eight bits would wrap.
std::uint8_t Clamp255(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

// The comparison with the identity is exact, so a matrix that is off by the smallest fraction
// takes the slower general path in ExtractPixels. On false, factor keeps the value the caller put
// in.
bool IsOpacityMatrix(const Gdiplus::ColorMatrix& matrix, double& factor) {
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (i == 3 && j == 3) continue;
      const float expected = i == j ? 1.0f : 0.0f;
      if (matrix.m[i][j] != expected) return false;
    }
  }
  // Clamped so that an entry of 1.5 means fully opaque and a negative one fully transparent.
  factor = std::clamp(static_cast<double>(matrix.m[3][3]), 0.0, 1.0);
  return true;
}

std::shared_ptr<Raster> ExtractPixels(Raster& source, double sx, double sy, double sw, double sh,
                                      const Gdiplus::ColorMatrix* matrix, double& offsetX, double& offsetY) {
  const int left = std::max(0, static_cast<int>(std::floor(sx)));
  const int top = std::max(0, static_cast<int>(std::floor(sy)));
  const int right = std::min(source.width, static_cast<int>(std::ceil(sx + sw)));
  const int bottom = std::min(source.height, static_cast<int>(std::ceil(sy + sh)));
  if (right <= left || bottom <= top) return nullptr;
  auto part = Raster::Make(right - left, bottom - top);
  if (part == nullptr) return nullptr;
  offsetX = sx - left;
  offsetY = sy - top;
  double opacity = 1.0;
  // A null matrix leaves opacity at 1, so it shares the plain copy below with a matrix that
  // changes nothing.
  const bool opacityOnly = matrix == nullptr || IsOpacityMatrix(*matrix, opacity);
  for (int y = 0; y < part->height; ++y) {
    const std::uint32_t* from = source.Row(top + y) + left;
    std::uint32_t* to = part->Row(y);
    if (opacityOnly) {
      if (opacity >= 1.0) {
        std::memcpy(to, from, static_cast<std::size_t>(part->width) * 4);
        continue;
      }
      // Fixed point with 256 as one. Colours are premultiplied, so they must shrink together with
      // alpha: at opacity 0.5 the scale is 128 and a channel of 255 becomes 127.
      const auto scale = static_cast<std::uint32_t>(std::lround(opacity * 256));
      for (int x = 0; x < part->width; ++x) {
        const std::uint32_t p = from[x];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) out |= ((((p >> shift) & 0xFF) * scale) >> 8) << shift;
        to[x] = out;
      }
      continue;
    }
    // A general matrix works on straight colours: [r g b a 1] x M.
    for (int x = 0; x < part->width; ++x) {
      const std::uint32_t p = from[x];
      const double a = (p >> 24) / 255.0;
      // A fully transparent pixel has no colour to recover, so its colour stays 0, which also
      // avoids dividing by zero. The constant 1 lets the matrix's last row add an offset, so even
      // such a pixel can become visible.
      double c[5] = {0, 0, 0, a, 1};
      if (a > 0) {
        c[0] = ((p >> 16) & 0xFF) / 255.0 / a;
        c[1] = ((p >> 8) & 0xFF) / 255.0 / a;
        c[2] = (p & 0xFF) / 255.0 / a;
      }
      double out[4];
      for (int j = 0; j < 4; ++j) {
        out[j] = 0;
        for (int i = 0; i < 5; ++i) out[j] += c[i] * matrix->m[i][j];
        // Clamped before the colours are multiplied by alpha again, so that no premultiplied
        // channel can end up above its own alpha.
        out[j] = std::clamp(out[j], 0.0, 1.0);
      }
      const double alpha = out[3];
      to[x] = (std::uint32_t{Clamp255(alpha * 255)} << 24) | (std::uint32_t{Clamp255(out[0] * alpha * 255)} << 16) |
              (std::uint32_t{Clamp255(out[1] * alpha * 255)} << 8) | Clamp255(out[2] * alpha * 255);
    }
  }
  return part;
}

}  // namespace winsim::gdi

namespace Gdiplus {

namespace {

// The decoder's pixels go in without conversion, and the rest of the code reads them as
// premultiplied.
std::shared_ptr<Raster> FromDecoded(const std::optional<winsim::gdi::DecodedPicture>& picture) {
  if (!picture) return nullptr;
  auto raster = std::make_shared<Raster>();
  raster->width = picture->width;
  raster->height = picture->height;
  raster->pixels = picture->pixels;
  return raster;
}

// An unreadable stream and an undecodable picture both come out as null. The Bitmap constructors
// report either as InvalidParameter.
std::shared_ptr<Raster> DecodeStream(IStream* stream) {
  const auto bytes = winsim::gdi::ReadStream(stream);
  if (!bytes) return nullptr;
  return FromDecoded(winsim::gdi::DecodePicture(bytes->data(), bytes->size()));
}

std::shared_ptr<Raster> DecodeFile(const WCHAR* path) {
  const auto bytes = winsim::gdi::ReadFileBytes(path);
  if (!bytes) return nullptr;
  return FromDecoded(winsim::gdi::DecodePicture(bytes->data(), bytes->size()));
}

// A GDI+ factory's planned fault: no image, as for an undecodable picture.
template <typename Body>
Image* LoggedImageEntry(const char* function, Body body) {
  // The first lambda answers for a planned fault, whatever its code, and the second makes a null
  // image count as a failed call.
  return winsim::gdi::LoggedEntry(
      function, body, [](long) -> Image* { return nullptr; }, [](const Image* image) { return image != nullptr; });
}

}  // namespace

// The raster is shared, not copied. A null one is recorded in lastStatus_, so a constructed image
// may still have no pixels and the methods check for that.
Image::Image(std::shared_ptr<Raster> raster) : raster_(std::move(raster)) {
  if (raster_ == nullptr) lastStatus_ = InvalidParameter;
}

Image::~Image() = default;

// Failure is reported by null alone, since there is no object to hold a status. The result is a
// Bitmap made with new, which the caller has to delete.
Image* Image::FromStream(IStream* stream, BOOL) {
  const auto body = [&]() -> Image* {
    if (!winsim::gdi::GdiplusStarted("Image::FromStream")) return nullptr;
    auto raster = DecodeStream(stream);
    return raster == nullptr ? nullptr : new Bitmap(std::move(raster));
  };
  return LoggedImageEntry("Image::FromStream", body);
}

Image* Image::FromFile(const WCHAR* path, BOOL) {
  const auto body = [&]() -> Image* {
    if (!winsim::gdi::GdiplusStarted("Image::FromFile")) return nullptr;
    auto raster = DecodeFile(path);
    return raster == nullptr ? nullptr : new Bitmap(std::move(raster));
  };
  return LoggedImageEntry("Image::FromFile", body);
}

UINT Image::GetWidth() { return raster_ != nullptr ? static_cast<UINT>(raster_->width) : 0; }
UINT Image::GetHeight() { return raster_ != nullptr ? static_cast<UINT>(raster_->height) : 0; }
// Describes how the pixels are stored, so the answer is the same whatever format the Bitmap was
// created with.
PixelFormat Image::GetPixelFormat() { return PixelFormat32bppPARGB; }

namespace {

// The picture as PNG bytes for either Save; a status other than Ok says why
// there are none.
Status EncodeForSave(winsim::gdi::Raster* raster, const CLSID* encoder, std::vector<std::uint8_t>& bytes) {
  // Checked before the encoder, so an image without pixels reports InvalidParameter even when the
  // encoder is wrong too.
  if (raster == nullptr) return InvalidParameter;
  if (encoder == nullptr || *encoder != PngEncoderClsid()) {
    Log().warn("Image::Save: only the PNG encoder is modelled");
    return FileNotFound;
  }
  // The encoder has to be told that the colours are premultiplied, because PNG itself stores
  // straight ones.
  return winsim::gdi::EncodePng(raster->View(), winsim::gdi::AlphaMeaning::Premultiplied, bytes) ? Ok : GenericError;
}

}  // namespace

// The whole picture is encoded in memory before write is called, so a missing raster, a wrong
// encoder or a failed encoding leaves the destination untouched. Only a failing write gives
// Win32Error.
Status Image::SaveEncoded(const CLSID* encoder, const std::function<bool(const std::vector<std::uint8_t>&)>& write) {
  const auto body = [&]() -> Status {
    std::vector<std::uint8_t> bytes;
    const Status encoded = EncodeForSave(raster_.get(), encoder, bytes);
    if (encoded != Ok) return SetStatus(encoded);
    return SetStatus(write(bytes) ? Ok : Win32Error);
  };
  // A planned fault's code is taken as a Status and also recorded, so GetLastStatus agrees with
  // the returned value.
  return winsim::gdi::LoggedEntry(
      "Image::Save", body, [this](long code) { return SetStatus(static_cast<Status>(code)); },
      [](Status status) { return status == Ok; });
}

Status Image::Save(IStream* stream, const CLSID* encoder, const EncoderParameters*) {
  return SaveEncoded(encoder, [stream](const std::vector<std::uint8_t>& bytes) { return winsim::gdi::WriteStream(stream, bytes); });
}

Status Image::Save(const WCHAR* path, const CLSID* encoder, const EncoderParameters*) {
  return SaveEncoded(encoder, [path](const std::vector<std::uint8_t>& bytes) { return winsim::gdi::WriteFileBytes(path, bytes); });
}

// Copies the Raster itself, so drawing on the clone leaves this image alone. A lock held on the
// original is not carried over.
Image* Image::Clone() {
  if (raster_ == nullptr) return nullptr;
  return new Bitmap(std::make_shared<Raster>(*raster_));
}

// What UnlockBits needs to know about the LockBits call before it. It exists only while the bits
// are locked.
struct Bitmap::Lock {
  Rect rect;
  UINT flags = 0;
  PixelFormat format = 0;
  // Holds the unpremultiplied copy the caller works on. It stays empty for 32bppPARGB, where the
  // caller gets the raster's own memory.
  std::vector<std::uint32_t> straight;  // for 32bppARGB
};

Bitmap::Bitmap(std::shared_ptr<Raster> raster) : Image(std::move(raster)) {}
Bitmap::~Bitmap() = default;

// Every failure leaves raster_ null with the reason in lastStatus_. An unfamiliar format is only
// logged, while a size that Raster::Make refuses, such as a width of 0, shows as OutOfMemory. A
// new bitmap starts fully transparent.
Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  if (!winsim::gdi::GdiplusStarted("Bitmap")) {
    lastStatus_ = GdiplusNotInitialized;
    return;
  }
  if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB && format != PixelFormat32bppRGB) {
    Log().warn("Bitmap: pixel format {:#x} is held as 32bppPARGB", format);
  }
  raster_ = Raster::Make(width, height);
  if (raster_ == nullptr) lastStatus_ = OutOfMemory;
}

Bitmap::Bitmap(IStream* stream, BOOL) {
  if (!winsim::gdi::GdiplusStarted("Bitmap")) {
    lastStatus_ = GdiplusNotInitialized;
    return;
  }
  raster_ = DecodeStream(stream);
  if (raster_ == nullptr) lastStatus_ = InvalidParameter;
}

Bitmap::Bitmap(const WCHAR* path, BOOL) {
  if (!winsim::gdi::GdiplusStarted("Bitmap")) {
    lastStatus_ = GdiplusNotInitialized;
    return;
  }
  raster_ = DecodeFile(path);
  if (raster_ == nullptr) lastStatus_ = InvalidParameter;
}

// Takes a copy, so later changes to the GDI bitmap do not show here.
Bitmap::Bitmap(HBITMAP bitmap, void*) {
  if (!winsim::gdi::GdiplusStarted("Bitmap")) {
    lastStatus_ = GdiplusNotInitialized;
    return;
  }
  auto object = winsim::gdi::FindObject(bitmap, winsim::gdi::ObjectKind::Bitmap);
  if (object == nullptr) {
    lastStatus_ = InvalidParameter;
    return;
  }
  const winsim::gdi::PixelView view = object->bitmap.View();
  raster_ = Raster::Make(view.width, view.height);
  if (raster_ == nullptr) {
    lastStatus_ = OutOfMemory;
    return;
  }
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* row = view.Row(y);
    std::uint32_t* out = raster_->Row(y);
    for (int x = 0; x < view.width; ++x) {
      // The step follows the source depth: at 24 bits pixel 2 starts at byte 6, at 32 bits at byte
      // 8. The bytes lie in blue, green, red order.
      const std::uint8_t* p = row + x * (view.bpp / 8);
      // Alpha is forced to 255 and any fourth source byte is ignored. At full alpha straight and
      // premultiplied colours are equal, so no scaling is needed.
      out[x] = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
  }
}

// A constructor can only record its failure, so the half-made object is deleted here and the
// caller gets either a usable bitmap or null.
Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, void* palette) {
  auto* made = new Bitmap(bitmap, palette);
  if (made->GetLastStatus() != Ok) {
    delete made;
    return nullptr;
  }
  return made;
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
  auto* made = new Bitmap(stream, useEmbeddedColorManagement);
  if (made->GetLastStatus() != Ok) {
    delete made;
    return nullptr;
  }
  return made;
}

// The format decides what the caller gets. For 32bppPARGB, Scan0 points into the raster and writes
// take effect at once. For 32bppARGB it points to a converted copy that reaches the raster only
// through UnlockBits. One lock can be held at a time.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  if (raster_ == nullptr || data == nullptr) return SetStatus(InvalidParameter);
  if (lock_ != nullptr) return SetStatus(WrongState);
  if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB) {
    Log().warn("Bitmap::LockBits: pixel format {:#x} is not modelled", format);
    return SetStatus(NotImplemented);
  }
  const Rect whole(0, 0, raster_->width, raster_->height);
  const Rect area = rect != nullptr ? *rect : whole;
  // A rectangle that is empty or reaches outside the picture is refused, not clipped.
  if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0 || area.X + area.Width > raster_->width ||
      area.Y + area.Height > raster_->height) {
    return SetStatus(InvalidParameter);
  }
  auto lock = std::make_unique<Lock>();
  lock->rect = area;
  lock->flags = flags;
  lock->format = format;
  data->Width = static_cast<UINT>(area.Width);
  data->Height = static_cast<UINT>(area.Height);
  data->PixelFormat = format;
  if (format == PixelFormat32bppPARGB) {
    // The step spans a full raster row even for a narrow area: locking 10 columns of a
    // 100-pixel-wide bitmap gives 400 here, but 40 for the separate copy below.
    data->Stride = raster_->width * 4;
    data->Scan0 = raster_->Row(area.Y) + area.X;
  } else {
    lock->straight.resize(static_cast<std::size_t>(area.Width) * area.Height);
    for (int y = 0; y < area.Height; ++y) {
      const std::uint32_t* from = raster_->Row(area.Y + y) + area.X;
      std::uint32_t* to = lock->straight.data() + static_cast<std::size_t>(y) * area.Width;
      for (int x = 0; x < area.Width; ++x) {
        const std::uint32_t p = from[x];
        const std::uint32_t a = p >> 24;
        // Opaque pixels are the same in both forms, and transparent ones must not reach the
        // division by alpha.
        if (a == 0 || a == 255) {
          to[x] = a == 0 ? 0 : p;
          continue;
        }
        // Adding a / 2 rounds to nearest: alpha 128 with a stored 64 gives (16320 + 64) / 128 =
        // 128. The limit of 255 catches a colour stored above its alpha, which writing through a
        // 32bppPARGB lock can produce.
        const auto undo = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        to[x] = (a << 24) | (undo((p >> 16) & 0xFF) << 16) | (undo((p >> 8) & 0xFF) << 8) | undo(p & 0xFF);
      }
    }
    data->Stride = area.Width * 4;
    data->Scan0 = lock->straight.data();
  }
  data->Reserved = 0;
  lock_ = std::move(lock);
  return SetStatus(Ok);
}

// Works from the stored lock, so changes the caller made to the fields of data have no effect;
// data only has to be non-null.
Status Bitmap::UnlockBits(BitmapData* data) {
  if (lock_ == nullptr || data == nullptr) return SetStatus(WrongState);
  // Direct locks have nothing to copy back, and edits made under a lock without the write flag are
  // dropped.
  if (lock_->format == PixelFormat32bppARGB && (lock_->flags & ImageLockModeWrite) != 0) {
    const Rect& area = lock_->rect;
    for (int y = 0; y < area.Height; ++y) {
      const std::uint32_t* from = lock_->straight.data() + static_cast<std::size_t>(y) * area.Width;
      std::uint32_t* to = raster_->Row(area.Y + y) + area.X;
      for (int x = 0; x < area.Width; ++x) {
        const std::uint32_t p = from[x];
        const std::uint32_t a = p >> 24;
        // Reverses the conversion in LockBits with rounding: 128 at alpha 128 gives 16511 / 255 =
        // 64, the value it came from.
        const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        to[x] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
      }
    }
  }
  // Frees the straight copy, so a Scan0 from a 32bppARGB lock must not be used after this.
  lock_.reset();
  return SetStatus(Ok);
}

// Returns the straight colour, undoing the premultiplication as LockBits does. A pixel with alpha
// 0 reads as all zeros.
Status Bitmap::GetPixel(INT x, INT y, Color* colour) {
  if (raster_ == nullptr || colour == nullptr || x < 0 || y < 0 || x >= raster_->width || y >= raster_->height) {
    return SetStatus(InvalidParameter);
  }
  const std::uint32_t p = raster_->Row(y)[x];
  const std::uint32_t a = p >> 24;
  const auto undo = [a](std::uint32_t c) {
    return static_cast<BYTE>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
  };
  *colour = Color(static_cast<BYTE>(a), undo((p >> 16) & 0xFF), undo((p >> 8) & 0xFF), undo(p & 0xFF));
  return SetStatus(Ok);
}

// Premultiplying loses detail at low alpha: a red of 100 at alpha 1 is stored as 227 / 255 = 0,
// and GetPixel then reads 0.
Status Bitmap::SetPixel(INT x, INT y, const Color& colour) {
  if (raster_ == nullptr || x < 0 || y < 0 || x >= raster_->width || y >= raster_->height) {
    return SetStatus(InvalidParameter);
  }
  const std::uint32_t a = colour.GetA();
  const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  raster_->Row(y)[x] = (a << 24) | (scale(colour.GetR()) << 16) | (scale(colour.GetG()) << 8) | scale(colour.GetB());
  return SetStatus(Ok);
}

}  // namespace Gdiplus
