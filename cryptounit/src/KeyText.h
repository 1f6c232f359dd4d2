// Key texts, the form in which keys cross the unit's interface:
// "D:" + hex(K) and "x:" + hex(x) + "-y:" + hex(y), where the unit writes
// hex as upper-case pairs joined by ":" and reads either case, with or
// without a ":" before any pair.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cryptounit {

using Bytes32 = std::array<std::uint8_t, 32>;

std::string HexColonForm(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> ParseHexForm(std::string_view text);

std::string PrivateKeyText(const Bytes32& k);
std::string PublicKeyText(const Bytes32& x, const Bytes32& y);

// The first 32 bytes of the key after "D:"; nothing when the text does not
// decode or holds fewer than 32 bytes. The decoded copy is wiped.
std::optional<Bytes32> DecodePrivateKeyText(std::string_view text);

struct PublicKeyParts {
  std::string_view x;  // hex of x
  std::string_view y;  // hex of y
};
// Splits a public key text at "-y:"; nothing when "y:" or "-y:" is missing.
std::optional<PublicKeyParts> SplitPublicKeyText(std::string_view text);
// x and y from the split parts; nothing when either holds fewer than 32 bytes.
std::optional<std::pair<Bytes32, Bytes32>> DecodePublicKeyParts(const PublicKeyParts& parts);

}  // namespace cryptounit
