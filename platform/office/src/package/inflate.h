// Raw deflate streams in and out of memory (the zip keeps entries as raw
// deflate, without zlib headers).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace winsim::office::package::detail {

// nullopt when the stream is damaged or inflates to another size than the
// claimed one. The buffer grows as data comes, never past the claim, so a
// lying claim costs nothing; each piece is shown to `inflated` first, which
// may throw to stop a stream that costs too much.
std::optional<std::string> InflateRaw(const std::string& raw, std::uint64_t claimedSize,
                                      const std::function<void(std::string_view)>& inflated = {});
std::string DeflateRaw(const std::string& bytes, int level);
std::uint32_t Crc32(const std::string& bytes);

}  // namespace winsim::office::package::detail
