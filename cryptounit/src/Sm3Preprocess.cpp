/*
 * Computes an SM3 digest, optionally prefixed with the SM2 value Z that binds it to a signer's id
 * and public key. One context serves both passes: the first produces Z, the second hashes Z and
 * the data. The 32-byte result can serve as the e that SM2VerifyDigest takes.
 */
#include "Sm3Preprocess.h"

#include <openssl/evp.h>

#include <memory>

#include "ResultCodes.h"
#include "Sm2Curve.h"
#include "ossl/Handles.h"

namespace cryptounit {

namespace {

const EVP_MD* Sm3() {
  // Fetched on the first call and kept for the life of the process; null if no loaded provider
  // offers SM3, which callers must test.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SM3", nullptr);
  return md;
}

}  // namespace

int MovraCryptoAlgo_SM3_Preprocess(const unsigned char* data, unsigned int dataLength,
                                   const unsigned char* publicKey64, unsigned int publicKeyLength,
                                   const unsigned char* userId, unsigned int userIdLength, unsigned char* digest,
                                   unsigned int* digestLength) {
  if (digest == nullptr || digestLength == nullptr || (data == nullptr && dataLength != 0) || Sm3() == nullptr) {
    return code::kDigestNoMemory;
  }
  ossl::MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx) return code::kDigestNoMemory;

  unsigned char z[32];
  const bool withZ = publicKey64 != nullptr && publicKeyLength != 0 && userId != nullptr && userIdLength != 0;
  if (withZ) {
    // ENTL is the id's length in bits, high byte first: a 16-byte id gives 128, hence the bytes 00
    // 80.
    const unsigned int entlBits = userIdLength * 8u;
    const unsigned char entl[2] = {static_cast<unsigned char>((entlBits >> 8) & 0xFF),
                                   static_cast<unsigned char>(entlBits & 0xFF)};
    using namespace sm2p256v1;
    // The order and widths of these fields are fixed by the standard, and any change gives another
    // Z. The key is read as 64 bytes, x then y, with no 04 prefix byte.
    if (!EVP_DigestInit_ex(ctx.get(), Sm3(), nullptr) || !EVP_DigestUpdate(ctx.get(), entl, 2) ||
        !EVP_DigestUpdate(ctx.get(), userId, userIdLength) || !EVP_DigestUpdate(ctx.get(), kA.data(), 32) ||
        !EVP_DigestUpdate(ctx.get(), kB.data(), 32) || !EVP_DigestUpdate(ctx.get(), kXG.data(), 32) ||
        !EVP_DigestUpdate(ctx.get(), kYG.data(), 32) || !EVP_DigestUpdate(ctx.get(), publicKey64, 64) ||
        !EVP_DigestFinal_ex(ctx.get(), z, nullptr)) {
      return code::kDigestNoMemory;
    }
  }
  unsigned char result[32];
  // Initialising again resets the context, so nothing of the first pass carries over except z.
  if (!EVP_DigestInit_ex(ctx.get(), Sm3(), nullptr) || (withZ && !EVP_DigestUpdate(ctx.get(), z, 32)) ||
      (dataLength != 0 && !EVP_DigestUpdate(ctx.get(), data, dataLength)) ||
      !EVP_DigestFinal_ex(ctx.get(), result, nullptr)) {
    return code::kDigestNoMemory;
  }
  // Copying only after the last step succeeded keeps the caller's buffer untouched on failure.
  std::copy(result, result + 32, digest);
  *digestLength = 32;
  return code::kDigestDone;
}

}  // namespace cryptounit
