// GIF through giflib: the first picture of the file on its logical screen,
// with the transparent colour of its graphic control block. Animation frames
// after the first are not read, as GDI+ shows the first one.
#include <gif_lib.h>

#include <cstring>
#include <memory>

#include "gdi_log.h"
#include "picture_formats.h"

namespace winsim::gdi {

namespace {

// The read position must stay at or below size, because ReadMemory subtracts the two as unsigned
// values.
struct MemoryReader {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;
};

// giflib calls this for its input. Near the end it returns fewer bytes than asked for, and giflib
// reports that as a read error, so a cut-off file fails instead of reading past the buffer.
int ReadMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), reader->size - reader->at);
  std::memcpy(out, reader->bytes + reader->at, count);
  reader->at += count;
  return static_cast<int>(count);
}

// Lets the unique_ptr close the giflib handle on each way out of DecodeGif. Nothing is left to be
// done about a close error, so it is dropped.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// Gives callers a single expression that logs the reason and returns nullopt. giflib has no text
// for some codes, hence the null check.
std::optional<DecodedPicture> Refuse(const char* what, int error) {
  const char* text = GifErrorString(error);
  Log().warn("a GIF picture did not decode: {} ({})", what, text != nullptr ? text : "no detail");
  return std::nullopt;
}

// The rows of an interlaced picture in the order they are stored.
int InterlacedRow(int index, int height) {
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    // Counts the rows of this pass, rounding up. For height 10 the passes hold 2, 1, 2 and 5 rows,
    // so stored index 3 skips the first two passes and lands on row 2.
    const int rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (index < rows) return kStart[pass] + index * kStep[pass];
    index -= rows;
  }
  // The four passes together cover each row once, so an index below height returns before this
  // point.
  return -1;
}

}  // namespace

bool IsGif(const std::uint8_t* bytes, std::size_t size) {
  return size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0);
}

std::optional<DecodedPicture> DecodeGif(const std::uint8_t* bytes, std::size_t size) {
  // Declared before the handle so that it is destroyed after it; giflib keeps a pointer to it for
  // reading.
  MemoryReader reader{bytes, size};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadMemory, &error));
  if (!gif) return Refuse("no GIF header", error);
  // This value is negative, so until a control block names a colour no pixel index can match it.
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return Refuse("damaged record", gif->Error);
    if (record == TERMINATE_RECORD_TYPE) return Refuse("no picture", D_GIF_ERR_NO_IMAG_DSCR);
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return Refuse("damaged extension", gif->Error);
      // block[0] is the length of the data that follows it, and a graphic control block needs four
      // bytes.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
      }
      // The remaining sub-blocks must be read up to the terminator, where block becomes null,
      // before the next record type can be asked for.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return Refuse("damaged extension", gif->Error);
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return Refuse("damaged picture header", gif->Error);
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr || colours->Colors == nullptr) return Refuse("no colour table", D_GIF_ERR_NO_COLOR_MAP);
    // The picture sits on the logical screen; a screen of no size is the
    // picture's own.
    const int canvasWidth = gif->SWidth > 0 ? gif->SWidth : frame.Width;
    const int canvasHeight = gif->SHeight > 0 ? gif->SHeight : frame.Height;
    // Both sizes need checking: the screen decides how many pixels are reserved, while the frame
    // decides the line buffer and the number of rows decoded.
    if (!SizeAcceptable(canvasWidth, canvasHeight) || !SizeAcceptable(frame.Width, frame.Height)) {
      return std::nullopt;
    }
    DecodedPicture picture;
    picture.width = canvasWidth;
    picture.height = canvasHeight;
    picture.pixels.assign(static_cast<std::size_t>(canvasWidth) * canvasHeight, 0);
    // A frame smaller than the screen or shifted on it leaves pixels at zero. A 60-wide frame on a
    // 100-wide screen leaves 40 columns transparent.
    const bool covers = frame.Left == 0 && frame.Top == 0 && frame.Width >= canvasWidth && frame.Height >= canvasHeight;
    bool anyTransparent = false;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (int index = 0; index < frame.Height; ++index) {
      // Each line is decoded before its row is tested against the screen, because the compressed
      // data is sequential and skipping a line would misplace the ones after it.
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return Refuse("damaged pixels", gif->Error);
      const int y = frame.Top + (frame.Interlace ? InterlacedRow(index, frame.Height) : index);
      if (y < 0 || y >= canvasHeight) continue;
      std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * canvasWidth;
      for (int column = 0; column < frame.Width; ++column) {
        const int x = frame.Left + column;
        if (x < 0 || x >= canvasWidth) continue;
        const int entry = line[static_cast<std::size_t>(column)];
        if (entry == transparent) {
          anyTransparent = true;
          continue;
        }
        // An index past the table reads as black, as GDI+ shows it.
        const GifColorType colour = entry < colours->ColorCount ? colours->Colors[entry] : GifColorType{0, 0, 0};
        out[x] = 0xFF000000u | (std::uint32_t{colour.Red} << 16) | (std::uint32_t{colour.Green} << 8) | colour.Blue;
      }
    }
    // A declared transparent colour sets the flag even if no pixel uses it.
    picture.hasAlpha = anyTransparent || transparent != NO_TRANSPARENT_COLOR || !covers;
    return picture;
  }
}

}  // namespace winsim::gdi
