// The time-stamp authority, made fresh at every start: an EC root and a
// signing certificate for time stamping, RFC 3161 tokens over a digest and
// their verification.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ossl/Handles.h"

namespace tsaserver {

using Bytes = std::vector<std::uint8_t>;

struct VerifiedToken {
  std::string serial, nonce, imprint, algo, timestamp, signer;
};

class TsaAuthority {
 public:
  TsaAuthority();
  TsaAuthority(const TsaAuthority&) = delete;
  TsaAuthority& operator=(const TsaAuthority&) = delete;

  X509* Root() const { return root_.get(); }

  // The DER TimeStampResp for `digest` made with `algo`; an error text when
  // the digest does not fit the algorithm.
  std::optional<Bytes> Stamp(const std::string& algo, const Bytes& digest, std::string& error);

  // Checks a DER TimeStampResp against the root and the digest.
  std::optional<VerifiedToken> Verify(const std::string& algo, const Bytes& digest, const Bytes& response,
                                      std::string& error);

 private:
  std::mutex mutex_;
  ossl::PkeyPtr rootKey_;
  ossl::PkeyPtr signerKey_;
  ossl::X509Ptr root_;
  ossl::X509Ptr signer_;
  long nextSerial_ = 1;
};

// "SM3", "SHA256", "sha-256", ... to a digest, or null.
const EVP_MD* DigestByName(const std::string& name);

}  // namespace tsaserver
