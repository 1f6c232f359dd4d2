#include "office/model/password_hash.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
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

// SHA-512 looked up once: a fetch by name costs more than one round's hash
// of 68 bytes, and a hash runs 100,000 rounds.
const EVP_MD* Sha512() {
  static const EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA512", nullptr);
  if (md == nullptr) throw std::runtime_error("the protection hash finds no SHA-512 in OpenSSL");
  return md;
}

// One context for every round of a hash.
class Sha512Rounds {
 public:
  Sha512Rounds() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::runtime_error("the protection hash cannot make a digest context");
  }
  ~Sha512Rounds() { EVP_MD_CTX_free(context_); }
  Sha512Rounds(const Sha512Rounds&) = delete;
  Sha512Rounds& operator=(const Sha512Rounds&) = delete;

  void Hash(const unsigned char* data, std::size_t size, unsigned char* out) {
    if (EVP_DigestInit_ex2(context_, Sha512(), nullptr) != 1 || EVP_DigestUpdate(context_, data, size) != 1 ||
        EVP_DigestFinal_ex(context_, out, nullptr) != 1)
      throw std::runtime_error("the protection hash's SHA-512 failed");
  }

 private:
  EVP_MD_CTX* context_;
};

std::vector<unsigned char> Derive(const std::vector<unsigned char>& salt, const std::u16string& password,
                                  std::uint32_t spinCount) {
  std::vector<unsigned char> input(salt);
  for (char16_t c : password) {
    input.push_back(static_cast<unsigned char>(c & 0xFF));
    input.push_back(static_cast<unsigned char>(c >> 8));
  }
  Sha512Rounds sha512;
  // The block holds the last hash and the round's number behind it.
  unsigned char block[SHA512_DIGEST_LENGTH + 4];
  sha512.Hash(input.data(), input.size(), block);
  for (std::uint32_t i = 0; i < spinCount; ++i) {
    block[64] = static_cast<unsigned char>(i);
    block[65] = static_cast<unsigned char>(i >> 8);
    block[66] = static_cast<unsigned char>(i >> 16);
    block[67] = static_cast<unsigned char>(i >> 24);
    sha512.Hash(block, sizeof block, block);
  }
  return std::vector<unsigned char>(block, block + SHA512_DIGEST_LENGTH);
}

}  // namespace

std::string PasswordHash::UncheckableReason() const {
  if (algorithm != "SHA-512") return "its hash form (" + (algorithm.empty() ? std::string("none") : algorithm) + ") cannot be checked";
  if (salt.empty()) return "its hash has no salt";
  if (spinCount > kMaxSpinCount)
    return "its hash asks for " + std::to_string(spinCount) + " rounds, more than the " +
           std::to_string(kMaxSpinCount) + " that are run";
  return {};
}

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
