// JPEG through libjpeg-turbo. Its errors arrive through longjmp, so every
// object the decoder touches after the jump point lives behind one pointer
// taken before it.
#include <cstdio>  // jpeglib.h needs FILE
#include <csetjmp>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include "gdi_log.h"
#include "gdi_objects.h"
#include "picture_formats.h"

namespace winsim::gdi {

namespace {

// A picture of more scans than this is a forged one: real progressive JPEGs
// have about ten, and each scan costs a pass over the whole picture.
constexpr int kMaxScans = 256;

// The manager must stay the first member: the callbacks get only a jpeg_error_mgr pointer and cast
// it back to the whole trap.
struct ErrorTrap {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg expects its error_exit not to return. The text is formatted before the jump, while info
// still holds the error's details.
[[noreturn]] void Fail(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  info->err->format_message(info, trap->message);
  std::longjmp(trap->jump, 1);
}

// Warnings neither log nor stop the work, so slightly damaged data still gives a picture.
void QuietWarning(j_common_ptr, int) {}

// libjpeg calls this as its progress monitor while it works. The message is written by hand since
// no libjpeg error code is set, and then the same jump as in Fail is taken.
void LimitScans(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    std::snprintf(reinterpret_cast<ErrorTrap*>(info->err)->message, JMSG_LENGTH_MAX, "more than %d scans",
                  kMaxScans);
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
  }
}

struct Decoding {
  ErrorTrap trap;
  jpeg_decompress_struct info{};
  jpeg_progress_mgr progress{};
  bool created = false;
  DecodedPicture picture;
  std::vector<std::uint8_t> row;
  // The flag keeps libjpeg's destroy call away from a struct that was never set up, as when
  // creation itself fails.
  ~Decoding() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

struct Encoding {
  ErrorTrap trap;
  jpeg_compress_struct info{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> row;
  ~Encoding() {
    if (created) jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocates its buffer with malloc and leaves freeing it to the caller;
    // destroying the compressor does not do it.
    std::free(buffer);
  }
};

}  // namespace

bool IsJpeg(const std::uint8_t* bytes, std::size_t size) {
  return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<DecodedPicture> DecodeJpeg(const std::uint8_t* bytes, std::size_t size) {
  const auto state = std::make_unique<Decoding>();
  Decoding* const d = state.get();
  // The error manager must be in place before creation, which can itself fail. jpeg_std_error
  // fills in the defaults, so the two replacements follow it.
  d->info.err = jpeg_std_error(&d->trap.manager);
  d->trap.manager.error_exit = Fail;
  d->trap.manager.emit_message = QuietWarning;
  // setjmp returns 0 at first and 1 after a jump from a callback. Returning then lets state
  // release everything, and d is unchanged since the jump point, so it is still valid.
  if (setjmp(d->trap.jump) != 0) {
    Log().warn("a JPEG picture did not decode: {}", d->trap.message);
    return std::nullopt;
  }
  jpeg_create_decompress(&d->info);
  d->created = true;
  // Beyond what the largest acceptable picture needs, libjpeg fails instead
  // of reserving more.
  d->info.mem->max_memory_to_use = static_cast<long>(2 * kMaxBitmapBytes);
  // Set after creation because jpeg_create_decompress clears the struct apart from its error
  // manager.
  d->progress.progress_monitor = LimitScans;
  d->info.progress = &d->progress;
  jpeg_mem_src(&d->info, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&d->info, TRUE);
  if (!SizeAcceptable(d->info.image_width, d->info.image_height)) return std::nullopt;
  if (d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK) {
    Log().warn("a CMYK JPEG picture is not modelled");
    return std::nullopt;
  }
  // Reading the header picks a default output colour space, so this choice must come after it and
  // before decompression starts.
  d->info.out_color_space = JCS_EXT_BGRA;  // little-endian 0xAARRGGBB, alpha 255
  jpeg_start_decompress(&d->info);
  d->picture.width = static_cast<int>(d->info.output_width);
  d->picture.height = static_cast<int>(d->info.output_height);
  d->picture.hasAlpha = false;
  d->picture.pixels.resize(static_cast<std::size_t>(d->picture.width) * d->picture.height);
  while (d->info.output_scanline < d->info.output_height) {
    // Rows are decoded straight into the picture, and each call moves output_scanline forward.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(d->picture.pixels.data() +
                                              static_cast<std::size_t>(d->info.output_scanline) * d->picture.width);
    jpeg_read_scanlines(&d->info, &row, 1);
  }
  jpeg_finish_decompress(&d->info);
  // The picture is a member of state, not a local, so without the move its pixels would be copied.
  return std::move(d->picture);
}

// No AlphaMeaning is taken: colour bytes are encoded as stored, so premultiplied ones stay
// premultiplied.
bool EncodeJpeg(const PixelView& view, std::vector<std::uint8_t>& out) {
  if (!view.Valid()) return false;
  const auto state = std::make_unique<Encoding>();
  Encoding* const e = state.get();
  e->info.err = jpeg_std_error(&e->trap.manager);
  e->trap.manager.error_exit = Fail;
  e->trap.manager.emit_message = QuietWarning;
  if (setjmp(e->trap.jump) != 0) {
    Log().warn("a JPEG picture could not be encoded: {}", e->trap.message);
    return false;
  }
  jpeg_create_compress(&e->info);
  e->created = true;
  jpeg_mem_dest(&e->info, &e->buffer, &e->size);
  e->info.image_width = static_cast<JDIMENSION>(view.width);
  e->info.image_height = static_cast<JDIMENSION>(view.height);
  // The component count must agree with the colour space below: 4 bytes for BGRX, 3 for BGR.
  e->info.input_components = view.bpp / 8;
  e->info.in_color_space = view.bpp == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;  // JPEG has no alpha
  // The defaults depend on the input colour space, and they would overwrite a quality set earlier,
  // so this order matters.
  jpeg_set_defaults(&e->info);
  jpeg_set_quality(&e->info, 90, TRUE);
  jpeg_start_compress(&e->info, TRUE);
  while (e->info.next_scanline < e->info.image_height) {
    JSAMPROW row = view.Row(static_cast<int>(e->info.next_scanline));
    jpeg_write_scanlines(&e->info, &row, 1);
  }
  jpeg_finish_compress(&e->info);
  // The buffer pointer and size are final only after jpeg_finish_compress, so the copy has to wait
  // for it.
  out.assign(e->buffer, e->buffer + e->size);
  return true;
}

}  // namespace winsim::gdi
