/*
 * Encoded bytes are recognised by their first bytes, decoded into straight top-down pixels, and
 * premultiplied afterwards if the caller asks for it. DecodePicture is the entry point and hands
 * the work to one decoder per format; PNG and BMP are decoded here. Streams and files are read
 * into and written from whole byte vectors, so the codecs work purely on memory. Encoding to PNG
 * is done here with zlib directly, while decoding PNG goes through libpng. Failures come back as
 * nullopt or false, and many of them also leave a log line.
 */
#include "picture_codec.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "gdi_log.h"
#include "gdi_objects.h"
#include "picture_formats.h"
#include "winsim/machine.h"

namespace winsim::gdi {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Assembles the value byte by byte, so the field may sit at an unaligned address, as BMP header
// fields do.
std::uint32_t Little32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t Little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// The 64-bit parameters hold a PNG's unsigned or a BMP's negated height without wrapping. Each
// side is checked before the product is formed, and the four bytes per pixel match the decoded
// form.
bool SizeAcceptable(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 > kMaxBitmapBytes) {
    Log().warn("a picture of {}x{} is refused", width, height);
    return false;
  }
  return true;
}

// The length test comes first so that memcmp stays within short input.
bool IsPng(const std::uint8_t* bytes, std::size_t size) {
  return size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0;
}

// PNG through libpng's simplified reader: straight 8-bit BGRA whatever the
// file's colour type and depth, so a translucent pixel keeps its colour.
std::optional<DecodedPicture> DecodePng(const std::uint8_t* bytes, std::size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) {
    Log().warn("a PNG picture did not decode: {}", image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  if (!SizeAcceptable(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  DecodedPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // This must be read before the next line replaces the file's own format with the requested one.
  picture.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;  // an alpha channel or tRNS
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  // A row stride of 0 tells libpng that the rows are tightly packed, which matches the size given
  // to the vector above. No background is needed because the output format keeps its alpha.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    Log().warn("a PNG picture did not decode: {}", image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

// BMP: uncompressed 24- and 32-bit pictures (the 32-bit alpha byte is read
// as straight alpha when any pixel has a non-zero one).
std::optional<DecodedPicture> DecodeBmp(const std::uint8_t* bytes, std::size_t size) {
  // The two headers take 14 + 40 bytes, so every fixed field read below lies inside the input, and
  // size - 14 in the next test cannot wrap.
  if (size < 54) return std::nullopt;
  const std::uint32_t offset = Little32(bytes + 10);
  const std::uint32_t headerSize = Little32(bytes + 14);
  if (headerSize < 40 || headerSize > size - 14) return std::nullopt;
  const auto width = static_cast<std::int32_t>(Little32(bytes + 18));
  const auto rawHeight = static_cast<std::int32_t>(Little32(bytes + 22));
  const int bpp = Little16(bytes + 28);
  const std::uint32_t compression = Little32(bytes + 30);
  // INT32_MIN is refused along with unsupported formats, as it has no positive counterpart in 32
  // bits to serve as the picture's height.
  if ((bpp != 24 && bpp != 32) || (compression != 0 && !(compression == 3 && bpp == 32)) || rawHeight == INT32_MIN) {
    Log().warn("a {}-bit BMP with compression {} is not modelled", bpp, compression);
    return std::nullopt;
  }
  const std::int64_t height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (!SizeAcceptable(width, height)) return std::nullopt;
  const std::size_t stride = (static_cast<std::size_t>(width) * (bpp / 8) + 3) & ~std::size_t{3};
  // Testing offset first keeps size - offset from wrapping. The whole pixel area is then known to
  // be present, so the loops read rows without further checks.
  if (offset > size || stride * static_cast<std::size_t>(height) > size - offset) {
    Log().warn("a BMP picture is shorter than its header says");
    return std::nullopt;
  }
  DecodedPicture picture;
  picture.width = width;
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * picture.height);
  bool anyAlpha = false;
  for (int y = 0; y < picture.height; ++y) {
    // A negative height in the header means the rows are stored top-down. Otherwise the last
    // stored row is the top one: for height 3, y = 0 reads row 2.
    const int sourceRow = rawHeight < 0 ? y : picture.height - 1 - y;
    const std::uint8_t* row = bytes + offset + static_cast<std::size_t>(sourceRow) * stride;
    std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * (bpp / 8);
      const std::uint32_t a = bpp == 32 ? p[3] : 255;
      // Many 32-bit files leave the fourth byte at zero. One non-zero byte anywhere makes the
      // whole picture count as having alpha.
      anyAlpha = anyAlpha || (bpp == 32 && a != 0);
      out[x] = (a << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
  }
  picture.hasAlpha = bpp == 32 && anyAlpha;
  // Without this step, a 32-bit picture whose fourth bytes are all zero would come out fully
  // transparent.
  if (!picture.hasAlpha) {
    for (std::uint32_t& pixel : picture.pixels) pixel |= 0xFF000000u;
  }
  return picture;
}

namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Writes one PNG chunk: length, four-letter type, data, checksum. The length counts the data
// alone, while the checksum covers type and data, hence start is taken after the length and 4 is
// added below. An empty chunk may pass null data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t length) {
  PutBigEndian32(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (length != 0) out.insert(out.end(), data, data + length);
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(length + 4));
  PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// Decoders give straight pixels, so premultiplying happens in one place at the end. A failed
// decoder leaves picture empty and falls through to the final return.
std::optional<DecodedPicture> DecodePicture(const std::uint8_t* bytes, std::size_t size, PixelForm form) {
  if (bytes == nullptr || size == 0 || size > kMaxPictureBytes) {
    Log().warn("picture bytes of length {} are refused", size);
    return std::nullopt;
  }
  std::optional<DecodedPicture> picture;
  if (IsPng(bytes, size)) {
    picture = DecodePng(bytes, size);
  } else if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    picture = DecodeBmp(bytes, size);
  } else if (IsJpeg(bytes, size)) {
    picture = DecodeJpeg(bytes, size);
  } else if (IsGif(bytes, size)) {
    picture = DecodeGif(bytes, size);
  } else {
    Log().warn("picture bytes are neither PNG, BMP, JPEG nor GIF");
  }
  if (picture && form == PixelForm::Premultiplied && picture->hasAlpha) {
    for (std::uint32_t& pixel : picture->pixels) {
      const std::uint32_t a = pixel >> 24;
      // Scaling by 255 changes nothing, so opaque pixels are left alone.
      if (a == 255) continue;
      // Rounded as cairo rounds, so drawing matches what cairo would load.
      const auto scale = [a](std::uint32_t c) {
        // Divides by 255 with rounding but without a division: c = 255 at a = 128 gives t = 32768,
        // then (32768 + 128) >> 8 = 128.
        const std::uint32_t t = c * a + 0x80;
        return (t + (t >> 8)) >> 8;
      };
      pixel = (a << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) | scale(pixel & 0xFF);
    }
  }
  return picture;
}

// The stream must support Stat and Seek, since the number of bytes left is worked out from its
// size and current position. Reading starts at that position and not at the beginning.
std::optional<std::vector<std::uint8_t>> ReadStream(IStream* stream) {
  if (stream == nullptr) return std::nullopt;
  STATSTG stat{};
  ULARGE_INTEGER position{};
  LARGE_INTEGER zero{0};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position))) {
    return std::nullopt;
  }
  // The first comparison guards the subtraction in the second: a position at or past the end would
  // otherwise wrap to a huge count.
  if (stat.cbSize.QuadPart <= position.QuadPart || stat.cbSize.QuadPart - position.QuadPart > kMaxPictureBytes) {
    Log().warn("a picture stream of {} bytes from {} is refused", stat.cbSize.QuadPart, position.QuadPart);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart - position.QuadPart));
  ULONG read = 0;
  if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read))) return std::nullopt;
  // A read may succeed with fewer bytes than asked for, so the vector is cut to what arrived.
  bytes.resize(read);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(LPCWSTR path) {
  if (path == nullptr) return std::nullopt;
  // Opening at the end lets tellg give the file's size; the seek to 0 below must come before the
  // read.
  std::ifstream file(winsim::ToHostPath(std::u16string_view(path)), std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  // A failed tellg returns -1, which this test refuses together with empty files.
  if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxPictureBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

// A short write counts as failure even when the stream reports success.
bool WriteStream(IStream* stream, const std::vector<std::uint8_t>& bytes) {
  if (stream == nullptr) return false;
  ULONG written = 0;
  return SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) && written == bytes.size();
}

// An existing file is truncated on opening, so its old content is gone even if the write then
// fails. The flush brings out errors still held back by buffering.
bool WriteFileBytes(LPCWSTR path, const std::vector<std::uint8_t>& bytes) {
  if (path == nullptr) return false;
  std::ofstream file(winsim::ToHostPath(std::u16string_view(path)), std::ios::binary | std::ios::trunc);
  return file && file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) &&
         file.flush();
}

bool EncodePng(const PixelView& view, AlphaMeaning alpha, std::vector<std::uint8_t>& out) {
  if (!view.Valid()) return false;
  const bool rgba = view.bpp == 32 && alpha != AlphaMeaning::Ignored;
  const std::size_t channels = rgba ? 4 : 3;
  // Rows are filtered and deflated one at a time, so a large picture costs
  // its compressed size on top of its pixels, not another copy of them.
  z_stream zip{};
  if (deflateInit(&zip, 6) != Z_OK) return false;
  std::vector<std::uint8_t> packed;
  std::vector<std::uint8_t> line(channels * view.width);
  std::vector<std::uint8_t> filtered(1 + line.size());
  // Feeds the pending input to deflate and appends what comes out to packed. A completely filled
  // block means more output may be waiting, so it goes round again; when finishing, it also
  // repeats until the stream stops returning Z_OK.
  const auto pump = [&](int flush) {
    int status = Z_OK;
    do {
      const std::size_t used = packed.size();
      packed.resize(used + 65536);
      // Resizing may move the vector's storage, so the output pointer is set anew on each round.
      zip.next_out = packed.data() + used;
      zip.avail_out = 65536;
      status = deflate(&zip, flush);
      packed.resize(used + (65536 - zip.avail_out));
    } while (zip.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
    return status;
  };
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* row = view.Row(y);
    for (int x = 0; x < view.width; ++x) {
      const std::uint8_t* p = row + x * (view.bpp / 8);
      std::uint8_t r = p[2], g = p[1], b = p[0];
      std::uint8_t* q = line.data() + channels * x;
      if (rgba) {
        const std::uint8_t a = p[3];
        if (alpha == AlphaMeaning::Premultiplied && a != 255) {
          const auto undo = [a](std::uint8_t c) {
            return a == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
          };
          r = undo(r);
          g = undo(g);
          b = undo(b);
        }
        q[3] = a;
      }
      q[0] = r;
      q[1] = g;
      q[2] = b;
    }
    // Filter "Sub": each byte minus the one a pixel to its left.
    filtered[0] = 1;
    // For RGB pixels (10, 20, 30) and (12, 20, 25) the row becomes 10, 20, 30, 2, 0, 251.
    // Differences wrap modulo 256, and the first pixel has no left neighbour, so it is stored
    // unchanged.
    for (std::size_t i = 0; i < line.size(); ++i) {
      filtered[1 + i] = static_cast<std::uint8_t>(line[i] - (i >= channels ? line[i - channels] : 0));
    }
    zip.next_in = filtered.data();
    zip.avail_in = static_cast<uInt>(filtered.size());
    // Only Z_STREAM_ERROR counts as failure here. If a row's output exactly fills a block, the
    // extra round has nothing to do and returns Z_BUF_ERROR, which is harmless.
    if (pump(Z_NO_FLUSH) == Z_STREAM_ERROR) {
      deflateEnd(&zip);
      return false;
    }
  }
  const bool finished = pump(Z_FINISH) == Z_STREAM_END;
  deflateEnd(&zip);
  if (!finished) return false;
  // The caller's buffer is first touched here, once compression has succeeded.
  out.clear();
  out.reserve(packed.size() + 64);
  out.insert(out.end(), kPngSignature, kPngSignature + 8);
  std::uint8_t header[13];
  // PNG integers are big-endian, unlike the BMP fields read above.
  const auto put = [&header](int at, std::uint32_t v) {
    header[at] = static_cast<std::uint8_t>(v >> 24);
    header[at + 1] = static_cast<std::uint8_t>(v >> 16);
    header[at + 2] = static_cast<std::uint8_t>(v >> 8);
    header[at + 3] = static_cast<std::uint8_t>(v);
  };
  put(0, static_cast<std::uint32_t>(view.width));
  put(4, static_cast<std::uint32_t>(view.height));
  header[8] = 8;             // bits per channel
  header[9] = rgba ? 6 : 2;  // RGBA or RGB
  header[10] = header[11] = header[12] = 0;
  PutChunk(out, "IHDR", header, sizeof header);
  PutChunk(out, "IDAT", packed.data(), packed.size());
  PutChunk(out, "IEND", nullptr, 0);
  return true;
}

}  // namespace winsim::gdi
