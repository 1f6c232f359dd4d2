// The GDI+ subset the add-in draws with: start-up, images decoded from
// streams and files, bitmaps with locked bits, a drawing surface with
// transforms and compositing settings, DrawImage with a colour matrix,
// solid and texture brushes, and PNG encoding. Pixels are held premultiplied
// (cairo ARGB32); drawing is done by cairo.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gdi/gdi.h"
#include "gdiplus/imaging_formats.h"
#include "objidl.h"

namespace winsim::gdi {
// Left incomplete so that users of this header do not need the drawing back end. Code that
// destroys a Graphics relies on the out-of-line destructor, where GraphicsTarget must be complete.
struct Raster;
struct GraphicsTarget;
}  // namespace winsim::gdi

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
using GraphicsState = UINT;

// The numbers are those of GDI+ itself, with success as zero, so a status used directly as a
// condition is true on failure.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

// SourceOver blends with what is there, while SourceCopy replaces it, alpha included. A
// half-transparent pixel copied over an opaque one therefore leaves a half-transparent pixel.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};
enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
enum PixelOffsetMode {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};
// Prepend applies the new step to a point before the steps already set. After a translation by 10,
// prepending a scale of 2 maps x = 5 to 5 * 2 + 10 = 20; appending it gives (5 + 10) * 2 = 30.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum ColorAdjustType {
  ColorAdjustTypeDefault = 0,
  ColorAdjustTypeBitmap,
  ColorAdjustTypeBrush,
  ColorAdjustTypePen,
  ColorAdjustTypeText,
  ColorAdjustTypeCount,
  ColorAdjustTypeAny,
};
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };
// These are bits to be combined: reading and writing together is 1 | 2 = 3.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

// As in GDI+, bits 8 to 15 of a format hold its bits per pixel: 0x18 here is 24, and 0x20 in the
// next three is 32. The values must stay as they are for callers that compute the size from them.
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// The defaults already ask for version 1, so a default-constructed input can be passed to
// GdiplusStartup unchanged.
struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

// Every Image, Graphics and brush needs a started GDI+ (counted; version 1
// only). Without it they fail with GdiplusNotInitialized and a log line.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Takes the token that GdiplusStartup filled in. Start-ups are counted, so each successful one
// needs its own shutdown, after the objects that depend on it are gone.
void GdiplusShutdown(ULONG_PTR token);

// Holds one colour as 0xAARRGGBB with straight, not premultiplied, channels. A default colour is
// opaque black.
class Color {
 public:
  Color() = default;
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  // Explicit, so that a plain integer, or a COLORREF with its opposite byte order, does not turn
  // into a Color unnoticed.
  explicit Color(ARGB argb) : argb_(argb) {}
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  // Alpha is dropped and the byte order turns round, since COLORREF keeps red in the low byte:
  // 0xFF112233 becomes 0x00332211.
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  // COLORREF carries no alpha, so the result is fully opaque whatever the colour's alpha was
  // before.
  void SetFromCOLORREF(COLORREF rgb) { argb_ = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    // Each byte is widened to unsigned before the shift; otherwise it would promote to a signed
    // int, and an alpha of 128 or more would not fit after shifting by 24. The bytes 255, 17, 34,
    // 51 give 0xFF112233.
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
  }
  static constexpr ARGB Black = 0xFF000000;
  static constexpr ARGB White = 0xFFFFFFFF;
  // White with zero alpha: the colour channels count for nothing once premultiplied, but GetR and
  // its siblings still return 255.
  static constexpr ARGB Transparent = 0x00FFFFFF;

 private:
  ARGB argb_ = 0xFF000000;
};

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};
struct PointF {
  REAL X = 0, Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
};
struct SizeF {
  REAL Width = 0, Height = 0;
  SizeF() = default;
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
};
// Stores a corner and a size, unlike the Win32 RECT with its two corners. The right and bottom
// edges are exclusive: X = 10 and Width = 5 cover columns 10 to 14, and GetRight returns 15.
struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
};
struct RectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
};

// Laid out as in GDI+: rows are the input red, green, blue, alpha and a constant 1, columns the
// output channels. An identity matrix with 0.5 in the fourth row and column turns an alpha of 200
// into 100, and the fifth row adds offsets.
struct ColorMatrix {
  REAL m[5][5];
};

// Describes locked pixels between LockBits and UnlockBits. Row y starts at Scan0 + y * Stride,
// with Stride in bytes, so step by it and not by the width, as rows may be padded.
struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT PixelFormat;  // a Gdiplus::PixelFormat value
  void* Scan0;
  UINT_PTR Reserved;
};

// A caller looks for the entry with the wanted MimeType and passes its Clsid, not its FormatID, to
// Image::Save.
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

// Incomplete here: a pointer can be passed on, and the Save methods default it to null, but this
// header gives no way to build one.
struct EncoderParameters;

// The encoders on offer: PNG only ("image/png").
Status GetImageEncodersSize(UINT* count, UINT* size);
// count and size are the values that GetImageEncodersSize filled in. size is in bytes, so allocate
// the buffer by size rather than by count.
Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);

// Carries the colour matrix and wrap mode that DrawImage and TextureBrush accept as an optional
// last argument.
class ImageAttributes {
 public:
  ImageAttributes();
  ~ImageAttributes();
  ImageAttributes(const ImageAttributes&) = delete;
  ImageAttributes& operator=(const ImageAttributes&) = delete;
  Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  Status SetWrapMode(WrapMode wrap, const Color& colour = Color(), BOOL clamp = FALSE);
  // Returns Ok whatever happened before, so a setter's failure shows in that setter's own return
  // value.
  Status GetLastStatus() const { return Ok; }

  // Internal: the matrix in use (null: identity) and the wrap mode.
  const ColorMatrix* Matrix() const { return hasMatrix_ ? &matrix_ : nullptr; }
  WrapMode Wrap() const { return wrap_; }

 private:
  ColorMatrix matrix_{};
  // Tells an unset matrix from a set one. matrix_ starts as all zeros, which would wipe out the
  // picture if applied, so Matrix() returns null until this flag is set.
  bool hasMatrix_ = false;
  WrapMode wrap_ = WrapModeClamp;
};

// Base of the pictures: the pixels sit behind a shared pointer, and a failed image keeps that
// pointer null and its reason in lastStatus_. Check GetLastStatus or Pixels() before relying on
// the content.
class Image {
 public:
  // Virtual because pictures are handled through Image pointers, and deleting a Bitmap that way
  // must also release its lock state.
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // PNG or BMP; null for bytes that are not a picture, empty streams and
  // pictures too large to hold.
  static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  static Image* FromFile(const WCHAR* path, BOOL useEmbeddedColorManagement = FALSE);

  UINT GetWidth();
  UINT GetHeight();
  PixelFormat GetPixelFormat();
  Status GetLastStatus() const { return lastStatus_; }
  // PNG encoder only (encoder CLSID from GetImageEncoders).
  Status Save(IStream* stream, const CLSID* encoder, const EncoderParameters* params = nullptr);
  Status Save(const WCHAR* path, const CLSID* encoder, const EncoderParameters* params = nullptr);
  // The caller owns the returned object and must delete it, as with the static From functions.
  Image* Clone();

  // Internal: the pixels (null when the image failed).
  const std::shared_ptr<winsim::gdi::Raster>& Pixels() const { return raster_; }

 protected:
  Image() = default;
  explicit Image(std::shared_ptr<winsim::gdi::Raster> raster);
  // Stores the status and returns it, so a method can record and report in one statement. It is
  // const, which is why lastStatus_ is mutable.
  Status SetStatus(Status status) const { return lastStatus_ = status; }

  std::shared_ptr<winsim::gdi::Raster> raster_;
  mutable Status lastStatus_ = Ok;

 private:
  // Both Saves: encodes as PNG and hands the bytes to write, logged as one entry.
  Status SaveEncoded(const CLSID* encoder, const std::function<bool(const std::vector<std::uint8_t>&)>& write);
};

// Adds access to single pixels and locked rows. Since pixels are held premultiplied, straight
// values are converted on the way: red 255 at alpha 128 is held as red 128.
class Bitmap : public Image {
 public:
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  // Stream and path constructors differ just in the pointer type, so a bare nullptr is ambiguous
  // and needs a cast.
  Bitmap(const WCHAR* path, BOOL useEmbeddedColorManagement = FALSE);
  // A copy of a GDI bitmap's pixels, opaque (GDI+ reads no alpha from a
  // bitmap handle).
  Bitmap(HBITMAP bitmap, void* palette);
  static Bitmap* FromHBITMAP(HBITMAP bitmap, void* palette);
  static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  // Declared here and defined elsewhere because Lock is incomplete in this header, and unique_ptr
  // needs the full type to delete it.
  ~Bitmap() override;

  // 32bppARGB (straight alpha, converted) or 32bppPARGB (the pixels as held).
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
  // Pass the same BitmapData that LockBits filled. With 32bppARGB the caller works on converted
  // values, so edits count as part of the bitmap once this has run, and Scan0 must not be used
  // afterwards.
  Status UnlockBits(BitmapData* data);
  Status GetPixel(INT x, INT y, Color* colour);
  Status SetPixel(INT x, INT y, const Color& colour);

 private:
  // Lets Image reach the private constructor below, which wraps an existing raster.
  friend class Image;
  explicit Bitmap(std::shared_ptr<winsim::gdi::Raster> raster);
  struct Lock;
  std::unique_ptr<Lock> lock_;
};

// Common base that lets the Graphics fills take either kind of brush. The protected constructor
// keeps a bare Brush from being created.
class Brush {
 public:
  virtual ~Brush();
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  Status GetLastStatus() const { return lastStatus_; }

 protected:
  Brush() = default;
  mutable Status lastStatus_ = Ok;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& colour) : colour_(colour) {}
  Color GetColor() const { return colour_; }
  // Affects fills made after the call; pixels already drawn keep the old colour.
  Status SetColor(const Color& colour) {
    colour_ = colour;
    return Ok;
  }

 private:
  Color colour_;
};

// Fills with a repeated tile cut from an image. The colour matrix goes into the tile during
// construction, so changing the ImageAttributes afterwards does not recolour the brush.
class TextureBrush : public Brush {
 public:
  TextureBrush(Image* image, WrapMode wrap = WrapModeTile);
  TextureBrush(Image* image, WrapMode wrap, const RectF& source);
  TextureBrush(Image* image, WrapMode wrap, const Rect& source);
  // The overloads with attributes have no wrap parameter, and those with a wrap parameter take no
  // attributes.
  TextureBrush(Image* image, const RectF& source, const ImageAttributes* attributes = nullptr);
  TextureBrush(Image* image, const Rect& source, const ImageAttributes* attributes = nullptr);
  ~TextureBrush() override;

  // Internal: the tile, colour matrix already applied.
  const std::shared_ptr<winsim::gdi::Raster>& Tile() const { return tile_; }
  WrapMode Wrap() const { return wrap_; }

 private:
  // The REAL coordinates let integer and float source rectangles share one way of building the
  // tile.
  void Build(Image* image, REAL x, REAL y, REAL width, REAL height, const ImageAttributes* attributes);
  std::shared_ptr<winsim::gdi::Raster> tile_;
  WrapMode wrap_ = WrapModeTile;
};

// Draws through state_ onto a DC or an Image. Compositing, interpolation and transform settings
// stay in force for later drawing calls until changed, so set them before the drawing they are
// meant for.
class Graphics {
 public:
  explicit Graphics(HDC dc);
  explicit Graphics(Image* image);
  // Flushes, so a DC passed to the constructor must still be valid at this point. Let the Graphics
  // go out of scope, or call Flush, before reading the DC with plain GDI calls.
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  static Graphics* FromHDC(HDC dc);
  static Graphics* FromImage(Image* image);

  Status GetLastStatus() const { return lastStatus_; }
  Status SetCompositingMode(CompositingMode mode);
  CompositingMode GetCompositingMode() const;
  Status SetCompositingQuality(CompositingQuality quality);
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const;
  Status SetSmoothingMode(SmoothingMode mode);
  Status SetPixelOffsetMode(PixelOffsetMode mode);

  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  // The angle is in degrees and, with y running downwards, positive turns are clockwise: 90
  // degrees takes (1, 0) to (0, 1). The turn is about the origin, so turning about another point
  // needs translations around it.
  Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
  Status ResetTransform();

  // Replaces pixels instead of blending, so clearing with a transparent colour erases earlier
  // drawing.
  Status Clear(const Color& colour);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  // Calls that mix int and float arguments can be ambiguous with the INT overload, so give all
  // four coordinates one type.
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, const RectF& rect);

  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const Rect& dest);
  Status DrawImage(Image* image, const RectF& dest);
  // Source rectangles are in pixels (UnitPixel); the part of the source
  // outside the image draws nothing.
  Status DrawImage(Image* image, const Rect& dest, INT xSource, INT ySource, INT widthSource, INT heightSource,
                   Unit unit, const ImageAttributes* attributes = nullptr);
  Status DrawImage(Image* image, const RectF& dest, REAL xSource, REAL ySource, REAL widthSource,
                   REAL heightSource, Unit unit, const ImageAttributes* attributes = nullptr);

  // Writes the drawing back to a DC's target; done by the destructor.
  void Flush();

 private:
  Status Fill(const Brush* brush, double x, double y, double width, double height);
  // Takes the destination rectangle first and the source rectangle second. Their sizes set the
  // scale: a source 50 wide drawn into a destination 100 wide is doubled. A null attributes
  // pointer means no colour matrix.
  Status Draw(Image* image, double dx, double dy, double dw, double dh, double sx, double sy, double sw, double sh,
              const ImageAttributes* attributes);
  // Owned by this object alone, which is one reason Graphics cannot be copied: two owners would
  // both write back to the same target.
  std::unique_ptr<winsim::gdi::GraphicsTarget> state_;
  mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
