#include "Sm2.h"

#include <openssl/bn.h>
#include <openssl/ec.h>

#include <vector>

#include "OpenSslHandles.h"

namespace sealserver {
namespace {

struct DigestContext {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(context); }
};

std::string Hex(const BIGNUM* number) {
  unsigned char bytes[32];
  BN_bn2binpad(number, bytes, sizeof bytes);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0xF]);
  }
  return hex;
}

}  // namespace

Sm2Signature SignSm2(EVP_PKEY* key, std::string_view message) {
  DigestContext digest;
  EVP_PKEY_CTX* keyContext = nullptr;
  if (EVP_DigestSignInit_ex(digest.context, &keyContext, "SM3", nullptr, nullptr, key, nullptr) != 1 ||
      EVP_PKEY_CTX_set1_id(keyContext, kSm2DistinguishingId.data(), kSm2DistinguishingId.size()) != 1) {
    throw CryptoError("cannot start an SM2 signature");
  }
  size_t length = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(message.data());
  if (EVP_DigestSign(digest.context, nullptr, &length, data, message.size()) != 1) {
    throw CryptoError("cannot size an SM2 signature");
  }
  std::vector<unsigned char> der(length);
  if (EVP_DigestSign(digest.context, der.data(), &length, data, message.size()) != 1) {
    throw CryptoError("cannot make an SM2 signature");
  }
  const unsigned char* cursor = der.data();
  ECDSA_SIG* signature = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(length));
  if (signature == nullptr) throw CryptoError("cannot read an SM2 signature");
  Sm2Signature result{Hex(ECDSA_SIG_get0_r(signature)), Hex(ECDSA_SIG_get0_s(signature))};
  ECDSA_SIG_free(signature);
  return result;
}

bool VerifySm2(EVP_PKEY* key, std::string_view message, const Sm2Signature& signature) {
  BIGNUM* r = nullptr;
  BIGNUM* s = nullptr;
  if (BN_hex2bn(&r, signature.r.c_str()) == 0 || BN_hex2bn(&s, signature.s.c_str()) == 0) {
    BN_free(r);
    BN_free(s);
    return false;
  }
  ECDSA_SIG* sig = ECDSA_SIG_new();
  ECDSA_SIG_set0(sig, r, s);
  unsigned char* der = nullptr;
  const int derLength = i2d_ECDSA_SIG(sig, &der);
  ECDSA_SIG_free(sig);
  if (derLength <= 0) return false;

  DigestContext digest;
  EVP_PKEY_CTX* keyContext = nullptr;
  bool valid = EVP_DigestVerifyInit_ex(digest.context, &keyContext, "SM3", nullptr, nullptr, key, nullptr) == 1 &&
               EVP_PKEY_CTX_set1_id(keyContext, kSm2DistinguishingId.data(), kSm2DistinguishingId.size()) == 1 &&
               EVP_DigestVerify(digest.context, der, static_cast<size_t>(derLength),
                                reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  OPENSSL_free(der);
  return valid;
}

}  // namespace sealserver
