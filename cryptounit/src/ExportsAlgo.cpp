// Card signatures, SM3 digests and the two operations the unit does not serve.
#include <openssl/crypto.h>

#include <cstring>
#include <string>

#include "CardOperations.h"
#include "Export.h"
#include "KeyText.h"
#include "MovraCryptoUnit.h"
#include "ResultCodes.h"
#include "Sm3Preprocess.h"
#include "UnitLogger.h"

using namespace cryptounit;

namespace {

// Logs the operation's name and answers with the general failure code, so an exported name still
// links and a caller gets a plain refusal instead of a result that looks done.
int NotServed(const char* operation) {
  CU_LOG_ERROR("{} is not served by this unit!\n", operation);
  return code::kUnknownFailure;
}

}  // namespace

extern "C" {

// Signs with a private key given as text, "D:" plus hex. DecodePrivateKeyText yields the 32 key
// bytes, which are copied into the card library's key record. An undecodable text gives
// kBadPrivateKeyText, and a failure of the signing call gives kSignatureRefused.
CU_EXPORT int MovraCryptoUnit_Sign_Data(_Sign_Data_Info* info) {
  if (info == nullptr) return code::kBadParameter;
  // Only private key texts are served; another kind must not look signed.
  if (info->kind != 0) {
    CU_LOG_ERROR("the key kind {} is not served!\n", info->kind);
    return code::kBadParameter;
  }
  // A null key text takes the same way out as one that does not decode.
  auto k = info->pri_key != nullptr ? DecodePrivateKeyText(info->pri_key) : std::nullopt;
  if (!k) return code::kBadPrivateKeyText;
  ECCrefPrivateKey key{};
  key.bits = 256;
  std::memcpy(key.K, k->data(), 32);
  // The decoded key is wiped as soon as the record holds it. The record itself is wiped after the
  // signing call and before the result is looked at, so the success and failure paths both pass
  // it.
  OPENSSL_cleanse(k->data(), k->size());
  const int result = MovraCryptoAlgo_ECC_SignData(info->data, key, info->data_len, info->signature);
  OPENSSL_cleanse(&key, sizeof key);
  return result == code::kAlgoOk ? code::kOk : code::kSignatureRefused;
}

// Checks a signature with a public key given as text, "x:" hex "-y:" hex. A text that cannot be
// split or decoded gives kBadPublicKeyText; a wrong signature gives kSignatureRefused.
CU_EXPORT int MovraCryptoUnit_Verify_Data(_Verify_Data_Info* info) {
  if (info == nullptr || info->pub_key == nullptr) return code::kBadPublicKeyText;
  const std::string copy = info->pub_key;
  auto parts = SplitPublicKeyText(copy);
  if (!parts) return code::kBadPublicKeyText;
  // The kind is tested between splitting and decoding. For an unserved kind, a text without "-y:"
  // still reports a bad key, while one with broken hex reports a refused signature.
  if (info->kind != 0) return code::kSignatureRefused;
  auto xy = DecodePublicKeyParts(*parts);
  if (!xy) return code::kBadPublicKeyText;
  ECCrefPublicKey key{};
  key.bits = 256;
  std::memcpy(key.x, xy->first.data(), 32);
  std::memcpy(key.y, xy->second.data(), 32);
  return MovraCryptoAlgo_ECC_VerifyData(info->data, info->data_len, key, info->signature) == code::kAlgoOk
             ? code::kOk
             : code::kSignatureRefused;
}

CU_EXPORT int MovraCryptoUnit_SM3HashWithPreprocess(const unsigned char* data, unsigned int dataLength,
                                                    const unsigned char* publicKey, unsigned int publicKeyLength,
                                                    const unsigned char* userId, unsigned int userIdLength,
                                                    unsigned char* digest, unsigned int* digestLength) {
  // Declared outside the block below because key may point into it until the digest call at the
  // end.
  unsigned char raw[64];
  const unsigned char* key = publicKey;
  // A key text needs its "x:" whole: a one-byte key is never read past its byte.
  if (publicKey != nullptr && publicKeyLength >= 2 && publicKey[0] == 'x' && publicKey[1] == ':') {
    const std::string copy = reinterpret_cast<const char*>(publicKey);
    auto parts = SplitPublicKeyText(copy);
    auto xy = parts ? DecodePublicKeyParts(*parts) : std::nullopt;
    // A text that starts as a key text but does not decode ends here; it is not passed on as if it
    // were raw key bytes.
    if (!xy) return code::kUnknownFailure;
    std::memcpy(raw, xy->first.data(), 32);
    std::memcpy(raw + 32, xy->second.data(), 32);
    key = raw;
  }
  return MovraCryptoAlgo_SM3_Preprocess(data, dataLength, key, publicKeyLength, userId, userIdLength, digest,
                                        digestLength);
}

// Hands the key on as it comes. Unlike MovraCryptoUnit_SM3HashWithPreprocess, it does not look for
// a key text, so the caller must pass raw key bytes.
CU_EXPORT int MovraCryptoUnit_S_CalSM3(const unsigned char* data, unsigned int dataLength,
                                       const unsigned char* publicKey, unsigned int publicKeyLength,
                                       const unsigned char* userId, unsigned int userIdLength,
                                       unsigned char* digest, unsigned int* digestLength) {
  return MovraCryptoAlgo_SM3_Preprocess(data, dataLength, publicKey, publicKeyLength, userId, userIdLength, digest,
                                        digestLength);
}

CU_EXPORT int MovraCryptoUnit_S_CalSM2() { return NotServed("MovraCryptoUnit_S_CalSM2"); }

CU_EXPORT int MovraCryptoUnit_Revoke_Noncontrol() { return NotServed("MovraCryptoUnit_Revoke_Noncontrol"); }

}  // extern "C"
