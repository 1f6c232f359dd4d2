// SM2 on the crypto card: each operation opens its own session on the
// unit's device handle, makes one SDF call and closes the session again.
// Results: 31 success, 32 failure.
#pragma once

#include "sdf/swsds.h"

namespace cryptounit {

int MovraCryptoAlgo_ECC_GenKeyPair(ECCrefPublicKey& publicKey, ECCrefPrivateKey& privateKey);
int MovraCryptoAlgo_ECC_SignData(const unsigned char* data, ECCrefPrivateKey privateKey, unsigned int dataLength,
                                 ECCSignature* signature);
int MovraCryptoAlgo_ECC_VerifyData(const unsigned char* data, unsigned int dataLength, ECCrefPublicKey publicKey,
                                   ECCSignature* signature);

}  // namespace cryptounit
