// The public keys of the certificates the SM2 check saw last, by the
// certificate's bytes. A caller checks many signatures against the same seal
// certificate, and reading a certificate costs more than the check itself.
// Only keys of certificates that were read whole are kept.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace cryptounit {

using Sm2PublicKey = std::array<unsigned char, 65>;  // 04 || x || y

// Nothing when the certificate is not in the cache.
std::optional<Sm2PublicKey> CachedCertKey(std::string_view certificate);
void RememberCertKey(std::string_view certificate, const Sm2PublicKey& key);

// How many certificates the cache holds at most.
inline constexpr std::size_t kCertKeyCacheSize = 32;

}  // namespace cryptounit
