#include "office/model/password_hash.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <vector>

namespace winsim::office::model {

namespace {

std::string Base64(const std::vector<unsigned char>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(n);
  return out;
}

std::vector<unsigned char> Unbase64(const std::string& text) {
  std::vector<unsigned char> out(3 * ((text.size() + 3) / 4) + 1);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return {};
  std::size_t size = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  for (auto it = text.rbegin(); it != text.rend() && *it == '=' && size > 0; ++it) --size;
  out.resize(size);
  return out;
}

std::vector<unsigned char> Derive(const std::vector<unsigned char>& salt, const std::u16string& password,
                                  std::uint32_t spinCount) {
  std::vector<unsigned char> input(salt);
  for (char16_t c : password) {
    input.push_back(static_cast<unsigned char>(c & 0xFF));
    input.push_back(static_cast<unsigned char>(c >> 8));
  }
  std::vector<unsigned char> hash(SHA512_DIGEST_LENGTH);
  SHA512(input.data(), input.size(), hash.data());
  unsigned char block[SHA512_DIGEST_LENGTH + 4];
  for (std::uint32_t i = 0; i < spinCount; ++i) {
    std::copy(hash.begin(), hash.end(), block);
    block[64] = static_cast<unsigned char>(i);
    block[65] = static_cast<unsigned char>(i >> 8);
    block[66] = static_cast<unsigned char>(i >> 16);
    block[67] = static_cast<unsigned char>(i >> 24);
    SHA512(block, sizeof block, hash.data());
  }
  return hash;
}

}  // namespace

PasswordHash HashPassword(const std::u16string& password, std::uint32_t spinCount) {
  std::vector<unsigned char> salt(16);
  RAND_bytes(salt.data(), static_cast<int>(salt.size()));
  PasswordHash out;
  out.algorithm = "SHA-512";
  out.salt = Base64(salt);
  out.spinCount = spinCount;
  out.hash = Base64(Derive(salt, password, spinCount));
  return out;
}

bool CheckPassword(const PasswordHash& stored, const std::u16string& password) {
  if (!stored.Checkable()) return false;
  return Base64(Derive(Unbase64(stored.salt), password, stored.spinCount)) == stored.hash;
}

}  // namespace winsim::office::model
