// The SDF entries of the software card. Every entry checks its handles and
// arguments, consults the planned faults and answers an SDR_* code, which the
// call log records.
#include <openssl/crypto.h>

#include <algorithm>
#include <optional>
#include <span>

#include "CardFolder.h"
#include "CardLog.h"
#include "CardState.h"
#include "Sm2Engine.h"
#include "sdf/swsds.h"

namespace {

using swsds::CardLog;
using swsds::CardState;

// Key generation takes all four identifiers, while signing and verifying take only the two
// accepted by IsSm2Signature.
bool IsSm2Family(unsigned int id) { return id == SGD_SM2 || id == SGD_SM2_1 || id == SGD_SM2_2 || id == SGD_SM2_3; }
bool IsSm2Signature(unsigned int id) { return id == SGD_SM2 || id == SGD_SM2_1; }

std::optional<int> Injected(const char* function) { return swsds::PlannedFault(function); }

// Common checks of the key and signature entries.
std::optional<int> CheckSessionCall(const char* function, void* session, unsigned int algorithm) {
  // The planned fault comes before the handle check, so a test gets its code even with an unknown
  // session.
  if (auto code = Injected(function)) return code;
  if (!CardState::Instance().IsSession(session)) {
    CardLog().error("{}: unknown session handle", function);
    return SDR_OPENSESSION;
  }
  return std::nullopt;
}

// The card signs a digest: e must be exactly one SM3 value.
bool IsDigestLength(const char* function, unsigned int length) {
  // The length is checked here because the engine itself takes a span of whatever size it is
  // given.
  if (length == 32) return true;
  CardLog().error("{}: input of {} bytes, the card signs 32-byte digests only", function, length);
  return false;
}

// The entries' bodies; the exported entries below record each answer.
namespace body {

int OpenDevice(void** phDeviceHandle) {
  // Without a place for the handle nothing is opened, so no device is registered that the caller
  // could not close.
  if (phDeviceHandle == nullptr) return SDR_OUTARGERR;
  if (auto code = Injected("SDF_OpenDevice")) return *code;
  // Only success matters here; the serial itself is not used. The folder and serial must exist
  // before a handle is given out, so a failure leaves the device count unchanged.
  if (!swsds::EnsureCardProvisioned()) {
    CardLog().error("SDF_OpenDevice: the card's folder {} cannot be written", swsds::CardFolder().string());
    return SDR_OPENDEVICE;
  }
  *phDeviceHandle = CardState::Instance().OpenDevice();
  return SDR_OK;
}

int CloseDevice(void* hDeviceHandle) {
  if (auto code = Injected("SDF_CloseDevice")) return *code;
  // Closing also drops the sessions still open on this device, so a later SDF_CloseSession on one
  // of them answers SDR_INARGERR. Closing the same device twice gives that code as well.
  if (!CardState::Instance().CloseDevice(hDeviceHandle)) {
    CardLog().error("SDF_CloseDevice: unknown device handle");
    return SDR_INARGERR;
  }
  return SDR_OK;
}

int OpenSession(void* hDeviceHandle, void** phSessionHandle) {
  if (phSessionHandle == nullptr) return SDR_OUTARGERR;
  if (auto code = Injected("SDF_OpenSession")) return *code;
  // Null means the device is not registered, because it was never opened or is already closed; the
  // caller's session pointer is then left untouched.
  void* session = CardState::Instance().OpenSession(hDeviceHandle);
  if (session == nullptr) {
    CardLog().error("SDF_OpenSession: unknown device handle");
    return SDR_OPENSESSION;
  }
  *phSessionHandle = session;
  return SDR_OK;
}

int CloseSession(void* hSessionHandle) {
  if (auto code = Injected("SDF_CloseSession")) return *code;
  // Looking up and removing the session is one locked step, so of two threads closing the same
  // handle only one gets SDR_OK.
  if (!CardState::Instance().CloseSession(hSessionHandle)) {
    CardLog().error("SDF_CloseSession: unknown session handle");
    return SDR_INARGERR;
  }
  return SDR_OK;
}

int GenerateKeyPair_ECC(void* hSessionHandle, unsigned int uiAlgID,
                                                                   unsigned int uiKeyBits,
                                                                   ECCrefPublicKey* pucPublicKey,
                                                                   ECCrefPrivateKey* pucPrivateKey) {
  // The checks run in a fixed order and the first failure decides the code: an unknown session
  // with 128 key bits answers SDR_OPENSESSION, not SDR_INARGERR.
  if (auto code = CheckSessionCall("SDF_GenerateKeyPair_ECC", hSessionHandle, uiAlgID)) return *code;
  if (!IsSm2Family(uiAlgID)) {
    CardLog().error("SDF_GenerateKeyPair_ECC: algorithm {:#010x} is not supported", uiAlgID);
    return SDR_ALGNOTSUPPORT;
  }
  if (uiKeyBits != 256) {
    CardLog().error("SDF_GenerateKeyPair_ECC: {} key bits, the card makes 256-bit keys", uiKeyBits);
    return SDR_INARGERR;
  }
  if (pucPublicKey == nullptr || pucPrivateKey == nullptr) return SDR_OUTARGERR;
  auto pair = swsds::GenerateKeyPair();
  // Neither output structure has been written at this point, so a failed generation leaves the
  // caller's buffers as they were.
  if (!pair) return SDR_PKOPERR;
  pucPublicKey->bits = 256;
  // Coordinates and private key go to the first 32 bytes of their fields, big-endian with leading
  // zeros. ExternalSign_ECC and ExternalVerify_ECC read the same positions, so these copies must
  // change together.
  std::copy(pair->x.begin(), pair->x.end(), pucPublicKey->x);
  std::copy(pair->y.begin(), pair->y.end(), pucPublicKey->y);
  pucPrivateKey->bits = 256;
  std::copy(pair->d.begin(), pair->d.end(), pucPrivateKey->K);
  // The caller now has the private key, so the local copy is wiped; OPENSSL_cleanse is used
  // because a compiler may drop an ordinary fill of memory that is not read again.
  OPENSSL_cleanse(pair->d.data(), pair->d.size());
  return SDR_OK;
}

int ExternalSign_ECC(void* hSessionHandle, unsigned int uiAlgID,
                                                                ECCrefPrivateKey* pucPrivateKey,
                                                                unsigned char* pucData, unsigned int uiDataLength,
                                                                ECCSignature* pucSignature) {
  if (auto code = CheckSessionCall("SDF_ExternalSign_ECC", hSessionHandle, uiAlgID)) return *code;
  if (!IsSm2Signature(uiAlgID)) {
    CardLog().error("SDF_ExternalSign_ECC: algorithm {:#010x} is not supported", uiAlgID);
    return SDR_ALGNOTSUPPORT;
  }
  // The length check stands last, so its log message appears only when both pointers are present.
  if (pucPrivateKey == nullptr || pucData == nullptr || !IsDigestLength("SDF_ExternalSign_ECC", uiDataLength)) {
    return SDR_INARGERR;
  }
  if (pucSignature == nullptr) return SDR_OUTARGERR;
  // The key must declare 256 bits before its 32 bytes are read; any other size is a key error, not
  // an argument error.
  if (pucPrivateKey->bits != 256) {
    CardLog().error("SDF_ExternalSign_ECC: private key of {} bits", pucPrivateKey->bits);
    return SDR_KEYERR;
  }
  swsds::Scalar d{};
  std::copy(pucPrivateKey->K, pucPrivateKey->K + 32, d.begin());
  std::optional<swsds::Scalar> nonce;
  // The fixed nonce is taken only after the arguments have passed. A refused call therefore leaves
  // it for the next signature, while an attempt that reaches the engine uses it up even if signing
  // fails.
  if (auto fixed = CardState::Instance().TakeNextNonce()) nonce = *fixed;
  auto signature = swsds::Sign(std::span<const std::uint8_t>(pucData, uiDataLength), d, nonce);
  // Wiped before the result is looked at, so the success and failure paths both leave no key in d.
  OPENSSL_cleanse(d.data(), d.size());
  // An empty result covers a private key of zero or not below the curve order, a fixed nonce that
  // yields no signature, and a failed library call.
  if (!signature) {
    CardLog().error("SDF_ExternalSign_ECC: the private key is not usable");
    return SDR_SIGNERR;
  }
  std::copy(signature->first.begin(), signature->first.end(), pucSignature->r);
  std::copy(signature->second.begin(), signature->second.end(), pucSignature->s);
  return SDR_OK;
}

int ExternalVerify_ECC(void* hSessionHandle, unsigned int uiAlgID,
                                                                  ECCrefPublicKey* pucPublicKey,
                                                                  unsigned char* pucDataInput,
                                                                  unsigned int uiInputLength,
                                                                  ECCSignature* pucSignature) {
  if (auto code = CheckSessionCall("SDF_ExternalVerify_ECC", hSessionHandle, uiAlgID)) return *code;
  if (!IsSm2Signature(uiAlgID)) {
    CardLog().error("SDF_ExternalVerify_ECC: algorithm {:#010x} is not supported", uiAlgID);
    return SDR_ALGNOTSUPPORT;
  }
  // The signature is an input here, so a null one answers SDR_INARGERR, where ExternalSign_ECC
  // answers SDR_OUTARGERR for its output.
  if (pucPublicKey == nullptr || pucDataInput == nullptr || pucSignature == nullptr ||
      !IsDigestLength("SDF_ExternalVerify_ECC", uiInputLength)) {
    return SDR_INARGERR;
  }
  if (pucPublicKey->bits != 256) {
    CardLog().error("SDF_ExternalVerify_ECC: public key of {} bits", pucPublicKey->bits);
    return SDR_KEYERR;
  }
  swsds::Scalar x{}, y{}, r{}, s{};
  std::copy(pucPublicKey->x, pucPublicKey->x + 32, x.begin());
  std::copy(pucPublicKey->y, pucPublicKey->y + 32, y.begin());
  std::copy(pucSignature->r, pucSignature->r + 32, r.begin());
  std::copy(pucSignature->s, pucSignature->s + 32, s.begin());
  // Verify gives only yes or no, so a wrong signature, a public key that is not on the curve and a
  // failed computation all end in SDR_VERIFYERR.
  return swsds::Verify(std::span<const std::uint8_t>(pucDataInput, uiInputLength), x, y, r, s) ? SDR_OK
                                                                                                 : SDR_VERIFYERR;
}

}  // namespace body

}  // namespace

// C linkage keeps the plain names, so that a caller can look the entries up by string; default
// visibility exports them even when the library is built with hidden symbols.
#define SDF_ENTRY extern "C" __attribute__((visibility("default")))

SDF_ENTRY int SDF_OpenDevice(void** phDeviceHandle) {
  // The body runs first, as an argument of Answered, so the log holds the final code, including
  // injected ones and early refusals. The 0 says that this entry has no algorithm.
  return swsds::Answered("SDF_OpenDevice", 0, body::OpenDevice(phDeviceHandle));
}

SDF_ENTRY int SDF_CloseDevice(void* hDeviceHandle) {
  return swsds::Answered("SDF_CloseDevice", 0, body::CloseDevice(hDeviceHandle));
}

SDF_ENTRY int SDF_OpenSession(void* hDeviceHandle, void** phSessionHandle) {
  return swsds::Answered("SDF_OpenSession", 0, body::OpenSession(hDeviceHandle, phSessionHandle));
}

SDF_ENTRY int SDF_CloseSession(void* hSessionHandle) {
  return swsds::Answered("SDF_CloseSession", 0, body::CloseSession(hSessionHandle));
}

SDF_ENTRY int SDF_GenerateKeyPair_ECC(void* hSessionHandle, unsigned int uiAlgID, unsigned int uiKeyBits,
                                      ECCrefPublicKey* pucPublicKey, ECCrefPrivateKey* pucPrivateKey) {
  // The algorithm is logged as the caller gave it, even when the body refuses it, so tests see
  // what was really asked for.
  return swsds::Answered("SDF_GenerateKeyPair_ECC", uiAlgID,
                         body::GenerateKeyPair_ECC(hSessionHandle, uiAlgID, uiKeyBits, pucPublicKey, pucPrivateKey));
}

SDF_ENTRY int SDF_ExternalSign_ECC(void* hSessionHandle, unsigned int uiAlgID, ECCrefPrivateKey* pucPrivateKey,
                                   unsigned char* pucData, unsigned int uiDataLength, ECCSignature* pucSignature) {
  // Only name, algorithm and result are recorded; the private key and the digest stay out of the
  // log.
  return swsds::Answered(
      "SDF_ExternalSign_ECC", uiAlgID,
      body::ExternalSign_ECC(hSessionHandle, uiAlgID, pucPrivateKey, pucData, uiDataLength, pucSignature));
}

SDF_ENTRY int SDF_ExternalVerify_ECC(void* hSessionHandle, unsigned int uiAlgID, ECCrefPublicKey* pucPublicKey,
                                     unsigned char* pucDataInput, unsigned int uiInputLength,
                                     ECCSignature* pucSignature) {
  return swsds::Answered(
      "SDF_ExternalVerify_ECC", uiAlgID,
      body::ExternalVerify_ECC(hSessionHandle, uiAlgID, pucPublicKey, pucDataInput, uiInputLength, pucSignature));
}
