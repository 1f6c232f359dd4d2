// SM4 in ECB mode without padding, over OpenSSL 3.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace skf {

// `length` must be a multiple of 16; nullopt when OpenSSL refuses.
std::optional<std::vector<std::uint8_t>> Sm4EcbEncrypt(const std::uint8_t key[16], const std::uint8_t* data,
                                                       std::size_t length);

}  // namespace skf
