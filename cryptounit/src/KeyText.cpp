/*
 * Converts keys between raw 32-byte values and the texts callers exchange. Writing goes through
 * HexColonForm; reading cuts off the markers, parses the hex with ParseHexForm and lets First32
 * take the key bytes and wipe the rest. Failures come back as an empty optional, so callers must
 * test before use.
 */
#include "KeyText.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace cryptounit {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the decoded bytes over, so the wipe below reaches the very buffer the parser filled. Bytes
// past the 32nd are ignored, while fewer than 32 give nothing; the wipe runs in both cases.
std::optional<Bytes32> First32(std::optional<std::vector<std::uint8_t>> decoded) {
  if (!decoded) return std::nullopt;
  std::optional<Bytes32> result;
  if (decoded->size() >= 32) {
    Bytes32 value{};
    std::copy_n(decoded->begin(), 32, value.begin());
    result = value;
  }
  OPENSSL_cleanse(decoded->data(), decoded->size());
  return result;
}

}  // namespace

// The bytes 0x0A and 0xF3 become "0A:F3". A 32-byte key gives 95 characters: 64 digits and 31
// colons.
std::string HexColonForm(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ':';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> ParseHexForm(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  // Each byte uses at least two characters, so the vector never has to grow and leave a stray copy
  // of key bytes behind.
  bytes.reserve(text.size() / 2);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ':') ++i;  // a ":" may stand before any pair
    // Reached with an odd digit left over or after a colon at the end; both make the whole text
    // invalid. Empty text is valid and gives no bytes.
    if (i + 1 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    i += 2;
  }
  return bytes;
}

std::string PrivateKeyText(const Bytes32& k) { return "D:" + HexColonForm(k); }

std::string PublicKeyText(const Bytes32& x, const Bytes32& y) {
  return "x:" + HexColonForm(x) + "-y:" + HexColonForm(y);
}

// Skips two characters without comparing them to "D:"; only the length is checked, so that the cut
// stays within the text.
std::optional<Bytes32> DecodePrivateKeyText(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  return First32(ParseHexForm(text.substr(2)));
}

// For "x:AA-y:BB" the cut is at 4 and "y:" at 5, giving "AA" and "BB". A cut below 2 would leave
// no room for "x:" and make the length wrap around. The parts are views, so the text must outlive
// them.
std::optional<PublicKeyParts> SplitPublicKeyText(std::string_view text) {
  const auto yMark = text.find("y:");
  const auto cut = text.find("-y:");
  if (yMark == std::string_view::npos || cut == std::string_view::npos || cut < 2) return std::nullopt;
  return PublicKeyParts{text.substr(2, cut - 2), text.substr(yMark + 2)};
}

std::optional<std::pair<Bytes32, Bytes32>> DecodePublicKeyParts(const PublicKeyParts& parts) {
  auto x = First32(ParseHexForm(parts.x));
  auto y = First32(ParseHexForm(parts.y));
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

}  // namespace cryptounit
