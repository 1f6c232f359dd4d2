// Raw deflate streams in and out of memory (the zip keeps entries as raw
// deflate, without zlib headers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace winsim::office::package::detail {

// nullopt when the stream is damaged or inflates to another size.
std::optional<std::string> InflateRaw(const std::string& raw, std::uint64_t expectedSize);
std::string DeflateRaw(const std::string& bytes, int level);
std::uint32_t Crc32(const std::string& bytes);

}  // namespace winsim::office::package::detail
