#include "inflate.h"

#include <zlib.h>

#include <limits>

namespace winsim::office::package::detail {

std::optional<std::string> InflateRaw(const std::string& raw, std::uint64_t expectedSize) {
  // The central directory's size is what we trust; a bomb that inflates
  // past it is refused rather than followed.
  if (expectedSize > std::numeric_limits<uInt>::max()) return std::nullopt;
  std::string out(expectedSize, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&stream, Z_FINISH);
  if (result == Z_BUF_ERROR && stream.avail_out == 0 && expectedSize == 0) result = Z_STREAM_END;
  const bool ok = result == Z_STREAM_END && stream.total_out == expectedSize;
  inflateEnd(&stream);
  if (!ok) return std::nullopt;
  return out;
}

std::string DeflateRaw(const std::string& bytes, int level) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::uint32_t Crc32(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace winsim::office::package::detail
