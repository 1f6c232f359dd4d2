// The time-stamp server's client: a token over a digest, and the server's
// check of a token. Results 29 (success) and 30 (failure).
#pragma once

#include <string>

namespace cryptounit {

int MovraSDTSA_Create(const std::string& digest, const std::string& algo, std::string& token);

struct TsaVerifyReply {
  std::string serial, nonce, imprint, algo, timestamp, signer, status;
};
int MovraSDTSA_Verify(const std::string& tsr, const std::string& digest, const std::string& algo,
                      TsaVerifyReply& reply);

}  // namespace cryptounit
