// SM2 on the recommended curve sm2p256v1 as the card computes it: key pairs,
// and signatures over a value e that the caller has already digested.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace swsds {

using Scalar = std::array<std::uint8_t, 32>;

struct KeyPair {
  Scalar d{};
  Scalar x{};
  Scalar y{};
};

std::optional<KeyPair> GenerateKeyPair();

// r and s of the signature of e with private key d; a fixed nonce k is used
// when given (published examples), a random one otherwise.
std::optional<std::pair<Scalar, Scalar>> Sign(std::span<const std::uint8_t> e, const Scalar& d,
                                              const std::optional<Scalar>& fixedNonce);

bool Verify(std::span<const std::uint8_t> e, const Scalar& x, const Scalar& y, const Scalar& r, const Scalar& s);

}  // namespace swsds
