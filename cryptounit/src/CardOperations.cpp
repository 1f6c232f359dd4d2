/*
 * Runs SM2 key generation, signing and verification on the crypto card. Each operation holds a
 * scoped session on the unit's shared device handle, so the session is closed on every return
 * path. The card's own error codes go to the log, and callers see just success or failure.
 */
#include "CardOperations.h"

#include <openssl/crypto.h>

#include "ResultCodes.h"
#include "TextCodec.h"
#include "UnitLogger.h"
#include "UnitState.h"

namespace cryptounit {

namespace {

constexpr unsigned int kKeyPairAlgorithm = 0x00020400u;
constexpr unsigned int kSignAlgorithm = 0x00020100u;

// A session held for exactly one card call.
class CardSession {
 public:
  // A failed open does not throw: it leaves the handle null, which each operation must test before
  // its card call. The reset also keeps the destructor from closing something that was never
  // opened.
  CardSession() {
    const int sdf = SDF_OpenSession(State().device, &handle_);
    if (sdf != SDR_OK) {
      handle_ = nullptr;
      CU_LOG_ERROR("failed to open pci-card session, err code:{0:x}\n", static_cast<unsigned>(sdf));
    }
  }
  ~CardSession() {
    if (handle_ != nullptr) SDF_CloseSession(handle_);
  }
  CardSession(const CardSession&) = delete;
  CardSession& operator=(const CardSession&) = delete;

  void* handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
};

}  // namespace

int MovraCryptoAlgo_ECC_GenKeyPair(ECCrefPublicKey& publicKey, ECCrefPrivateKey& privateKey) {
  CardSession session;
  if (session.handle() == nullptr) return code::kAlgoFailed;
  const int sdf = SDF_GenerateKeyPair_ECC(session.handle(), kKeyPairAlgorithm, 256, &publicKey, &privateKey);
  if (sdf != SDR_OK) {
    CU_LOG_ERROR("failed to gen ecc key pair, err code:{0:x}\n", static_cast<unsigned>(sdf));
    return code::kAlgoFailed;
  }
  return code::kAlgoOk;
}

// The private key comes by value, and this copy is wiped before returning; the caller must wipe
// its own. No hashing happens here: data goes to the card as it is.
int MovraCryptoAlgo_ECC_SignData(const unsigned char* data, ECCrefPrivateKey privateKey, unsigned int dataLength,
                                 ECCSignature* signature) {
  int result = code::kAlgoFailed;
  {
    CardSession session;
    if (session.handle() != nullptr) {
      const int sdf = SDF_ExternalSign_ECC(session.handle(), kSignAlgorithm, &privateKey,
                                           const_cast<unsigned char*>(data), dataLength, signature);
      if (sdf != SDR_OK) {
        CU_LOG_ERROR("failed to signature by ECC-EKP, err code:{0:x}\n", static_cast<unsigned>(sdf));
      } else {
        CU_LOG_DEBUG("successed to signature by ECC-EKP!\nInput buffer:\n{}\n",
                     data != nullptr ? HexUpper({data, dataLength}) : std::string());
        result = code::kAlgoOk;
      }
    }
  }
  // The inner block ends in this line whether the session, the signing or nothing failed.
  // OPENSSL_cleanse is used because a plain memset on a dying object may be optimised away.
  OPENSSL_cleanse(&privateKey, sizeof privateKey);
  return result;
}

// A card that cannot be reached and a signature that does not match give the same result; the log
// tells them apart.
int MovraCryptoAlgo_ECC_VerifyData(const unsigned char* data, unsigned int dataLength, ECCrefPublicKey publicKey,
                                   ECCSignature* signature) {
  CardSession session;
  if (session.handle() == nullptr) return code::kAlgoFailed;
  const int sdf = SDF_ExternalVerify_ECC(session.handle(), kSignAlgorithm, &publicKey,
                                         const_cast<unsigned char*>(data), dataLength, signature);
  if (sdf != SDR_OK) {
    CU_LOG_ERROR("invaild signature data by ECC-EKP, err code:{0:x}\n", static_cast<unsigned>(sdf));
    return code::kAlgoFailed;
  }
  CU_LOG_DEBUG("valid signature data!\n");
  return code::kAlgoOk;
}

}  // namespace cryptounit
