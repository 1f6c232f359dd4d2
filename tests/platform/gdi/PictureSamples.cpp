/*
 * Builds small pictures in memory and encodes them as PNG, 24-bit BMP, JPEG and GIF, with a PNG
 * decoder for the way back. Pattern makes 32-bit pixels that the PNG, BMP and JPEG writers take,
 * while Gif works from a palette and indices. A 0xAARRGGBB value lies in little-endian memory as
 * blue, green, red, alpha, which is why the libraries are given BGR layouts. All runs the writers
 * over fixed patterns and returns the named results.
 */
#include "PictureSamples.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace picture_samples {

// Calls colour row by row from the top, the order in which the writers index argb. As a plain
// function pointer, colour can't be a lambda with captures.
Pixels Pattern(int width, int height, std::uint32_t (*colour)(int x, int y)) {
  Pixels pixels{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.argb.push_back(colour(x, y));
  }
  return pixels;
}

namespace {
// Encodes twice: with no buffer the first call just reports the size needed, and the second writes
// into a buffer of that size. The row stride 0 means tightly packed rows, so the caller must not
// pad them.
Bytes WritePng(png_image& image, const void* rows) {
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rows, 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rows, 0, nullptr);
  out.resize(size);
  return out;
}
}  // namespace

Bytes Png(const Pixels& pixels, bool withAlpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  if (withAlpha) {
    image.format = PNG_FORMAT_BGRA;
    return WritePng(image, pixels.argb.data());
  }
  // Written as RGB: the alpha byte is dropped from every pixel.
  image.format = PNG_FORMAT_BGR;
  // Low byte first gives blue, green, red, as PNG_FORMAT_BGR expects: 0xFF102030 becomes 30 20 10.
  std::vector<std::uint8_t> bgr;
  for (const std::uint32_t p : pixels.argb) {
    bgr.push_back(static_cast<std::uint8_t>(p));
    bgr.push_back(static_cast<std::uint8_t>(p >> 8));
    bgr.push_back(static_cast<std::uint8_t>(p >> 16));
  }
  return WritePng(image, bgr.data());
}

Pixels ReadPng(const Bytes& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_BGRA;
  Pixels pixels{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  pixels.argb.resize(static_cast<std::size_t>(image.width) * image.height);
  // A file with a good header but damaged data gets this far and then also yields the empty 0 x 0
  // picture.
  if (!png_image_finish_read(&image, nullptr, pixels.argb.data(), 0, nullptr)) return {};
  return pixels;
}

Bytes Bmp24(const Pixels& pixels) {
  // BMP rows are padded to a multiple of four bytes: 9 pixels take 27 bytes, and (27 + 3) & ~3 =
  // 28.
  const std::size_t stride = (static_cast<std::size_t>(pixels.width) * 3 + 3) & ~std::size_t{3};
  Bytes out(54 + stride * pixels.height, 0);
  // Writes byte by byte, so the header is little-endian on any machine.
  const auto put32 = [&out](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  // The pixels begin after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(pixels.width));
  // A positive height declares the rows bottom-up, which the flipped row address below has to
  // match.
  put32(22, static_cast<std::uint32_t>(pixels.height));
  // One plane and 24 bits a pixel. Both are two-byte fields whose high byte is already zero from
  // the fill.
  out[26] = 1;
  out[28] = 24;
  for (int y = 0; y < pixels.height; ++y) {
    // The top row goes last: in a 9 x 9 picture y = 0 lands at 54 + 8 * 28 = 278.
    std::uint8_t* row = out.data() + 54 + static_cast<std::size_t>(pixels.height - 1 - y) * stride;
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint32_t p = pixels.argb[static_cast<std::size_t>(y) * pixels.width + x];
      row[3 * x] = static_cast<std::uint8_t>(p);
      row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
    }
  }
  return out;
}

Bytes Jpeg(const Pixels& pixels, int quality, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal error, so no return codes are checked below.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(pixels.width);
  info.image_height = static_cast<JDIMENSION>(pixels.height);
  info.input_components = 4;
  // This libjpeg-turbo layout skips the fourth byte, so alpha is ignored. It must be set before
  // jpeg_set_defaults, which chooses its settings by the input colour space.
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(pixels.width));
  while (info.next_scanline < info.image_height) {
    // The row is copied because libjpeg takes a non-const pointer. next_scanline moves on with
    // each line written, which ends the loop.
    std::memcpy(row.data(), pixels.argb.data() + static_cast<std::size_t>(info.next_scanline) * pixels.width,
                row.size() * 4);
    JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer is allocated by libjpeg, and its address and size are final only after
  // jpeg_finish_compress. It is copied here and released with free.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

namespace {
// giflib's write callback. Any return other than length would count as a failed write.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}
}  // namespace

Bytes Gif(int width, int height, const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& indices,
          int transparentIndex, bool interlaced) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  // GIF colour tables hold a power of two entries: three colours need a table of 4, and the spare
  // entry stays black.
  int tableSize = 2;
  while (tableSize < static_cast<int>(palette.size())) tableSize *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(tableSize), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                              static_cast<GifByteType>(palette[i])};
  }
  ColorMapObject* map = GifMakeMapObject(tableSize, colours.data());
  // The version goes out with the screen description, so it is set first. Transparency needs the
  // GIF89a extension.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  if (transparentIndex >= 0) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = transparentIndex;
    GifByteType block[4];
    const std::size_t length = EGifGCBToExtension(&control, block);
    // A graphics control block applies to the image that follows it, so it is written before the
    // image description.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block);
  }
  EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
  // Rows go out in the order the file stores them.
  std::vector<int> order;
  if (interlaced) {
    // The four interlace passes as start and step. A height of 9 gives the order 0, 8, 4, 2, 6, 1,
    // 3, 5, 7.
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
      for (int y = start; y < height; y += step) order.push_back(y);
    }
  } else {
    for (int y = 0; y < height; ++y) order.push_back(y);
  }
  for (const int y : order) {
    // Copied because EGifPutLine takes a non-const line. indices must hold width * height entries.
    std::vector<GifPixelType> line(indices.begin() + static_cast<std::ptrdiff_t>(y) * width,
                                   indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
    EGifPutLine(gif, line.data(), width);
  }
  // Closing writes the end of the file, so out is complete only now. giflib keeps its own copy of
  // the colour map, so ours is freed separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

std::vector<std::pair<std::string, Bytes>> All() {
  // Alpha changes by column: 0x20, 0x50, 0x80, 0xB0, 0xE0, then 0x10 and 0x40, because the shift
  // keeps just the low eight bits.
  const Pixels translucent = Pattern(7, 5, [](int x, int y) -> std::uint32_t {
    return (static_cast<std::uint32_t>(0x20 + 0x30 * x) << 24) | 0x112233u | (static_cast<std::uint32_t>(y) << 4);
  });
  // The largest channel value is 8 * 28 = 224, which fits in a byte. The width of 9 makes the BMP
  // rows need padding.
  const Pixels opaque = Pattern(9, 9, [](int x, int y) -> std::uint32_t {
    return 0xFF000000u | (static_cast<std::uint32_t>(x * 28) << 16) | (static_cast<std::uint32_t>(y * 28) << 8);
  });
  std::vector<std::uint8_t> indices(6 * 9);
  // With rows 6 wide the indices repeat 0, 1, 2 in the same columns, giving vertical stripes.
  // Index 1 is the transparent one in the first GIF.
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 3);
  return {
      {"translucent.png", Png(translucent)},
      {"opaque.png", Png(opaque, false)},
      {"opaque.bmp", Bmp24(opaque)},
      {"baseline.jpg", Jpeg(opaque)},
      {"progressive.jpg", Jpeg(opaque, 80, true)},
      {"transparent.gif", Gif(6, 9, {0xFF0000, 0x00FF00, 0x0000FF}, indices, 1)},
      {"interlaced.gif", Gif(6, 9, {0xFF0000, 0x00FF00, 0x0000FF}, indices, -1, true)},
  };
}

}  // namespace picture_samples
