// AES-128-ECB with zero padding around OpenSSL's block functions (the
// low-level ones the digest format was defined with; deprecated in OpenSSL 3
// but still part of libcrypto).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>

#include <climits>
#include <cstring>

#include "foundation/crypto/AesEcb.h"

namespace {

constexpr std::int64_t kBlock = AES_BLOCK_SIZE;

std::int64_t RoundUpToBlock(std::int64_t length) { return (length + kBlock - 1) / kBlock * kBlock; }

// A zero-filled buffer of the rounded length holding `length` input bytes,
// or nothing when the rounded length does not fit the result's int32.
std::unique_ptr<unsigned char[]> PaddedCopy(const void* bytes, std::int64_t length, std::int32_t& padded) {
  const std::int64_t rounded = RoundUpToBlock(length);
  if (rounded > INT32_MAX) return nullptr;
  auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(rounded));
  std::memcpy(buffer.get(), bytes, static_cast<std::size_t>(length));
  padded = static_cast<std::int32_t>(rounded);
  return buffer;
}

}  // namespace

CAesEcbEncryptor::CAesEcbEncryptor(std::string_view plain, std::string_view key) {
  if (plain.empty() || key.size() != kAesKeyLength) return;
  std::int32_t length = 0;
  auto buffer = PaddedCopy(plain.data(), static_cast<std::int64_t>(plain.size()), length);
  if (!buffer) return;
  AES_KEY schedule;
  if (AES_set_encrypt_key(reinterpret_cast<const unsigned char*>(key.data()), 128, &schedule) != 0) return;
  for (std::int32_t offset = 0; offset < length; offset += kBlock) {
    AES_encrypt(buffer.get() + offset, buffer.get() + offset, &schedule);
  }
  OPENSSL_cleanse(&schedule, sizeof schedule);
  result_ = std::move(buffer);
  length_ = length;
}

CAesEcbEncryptor::~CAesEcbEncryptor() = default;

CAesEcbDecryptor::CAesEcbDecryptor(const void* cipher, std::int32_t count, std::string_view key) {
  if (cipher == nullptr || count <= 0 || key.size() != kAesKeyLength) return;
  std::int32_t length = 0;
  auto buffer = PaddedCopy(cipher, count, length);
  if (!buffer) return;
  AES_KEY schedule;
  if (AES_set_decrypt_key(reinterpret_cast<const unsigned char*>(key.data()), 128, &schedule) != 0) return;
  for (std::int32_t offset = 0; offset < length; offset += kBlock) {
    AES_decrypt(buffer.get() + offset, buffer.get() + offset, &schedule);
  }
  OPENSSL_cleanse(&schedule, sizeof schedule);
  result_ = std::move(buffer);
  length_ = length;
}

CAesEcbDecryptor::~CAesEcbDecryptor() = default;
