#include "inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace winsim::office::package::detail {

std::optional<std::string> InflateRaw(const std::string& raw, std::uint64_t claimedSize,
                                      const std::function<void(std::string_view)>& inflated) {
  if (raw.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  stream.avail_in = static_cast<uInt>(raw.size());
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::string piece(kPiece, '\0');
  std::string out;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) return std::nullopt;  // damaged, or cut short
    const std::size_t got = piece.size() - stream.avail_out;
    if (out.size() + got > claimedSize) return std::nullopt;  // past its claim
    if (inflated) inflated(std::string_view(piece.data(), got));
    if (out.size() + got > out.capacity()) {
      // Doubling, but never past the claim: a true claim ends in a buffer
      // of exactly its size.
      const std::uint64_t grown = std::max<std::uint64_t>(out.capacity() * 2, out.size() + got);
      out.reserve(static_cast<std::size_t>(std::min(grown, claimedSize)));
    }
    out.append(piece.data(), got);
  }
  if (out.size() != claimedSize) return std::nullopt;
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
