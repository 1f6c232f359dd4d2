// SM3 (GM/T 0004) with the SM2 pre-processing value Z (GM/T 0003.2):
// digest = SM3(Z || data), Z = SM3(ENTL || ID || a || b || xG || yG || xA || yA).
#pragma once

#include <cstdint>

namespace cryptounit {

// Results 33 (digest written, 32 bytes) or 34 (no working memory, nothing
// written). Without a key or a user id it is SM3 of the data alone.
int MovraCryptoAlgo_SM3_Preprocess(const unsigned char* data, unsigned int dataLength,
                                   const unsigned char* publicKey64, unsigned int publicKeyLength,
                                   const unsigned char* userId, unsigned int userIdLength, unsigned char* digest,
                                   unsigned int* digestLength);

}  // namespace cryptounit
