// The software SM2 check (GM/T 0003.2) over an already computed digest e.
#pragma once

#include <cstdint>

namespace cryptounit {

// True only for a valid signature; every failure of the arithmetic, a point
// off the curve, r or s outside [1, n-1] and r + s = n count as not valid.
bool SM2VerifyDigest(const unsigned char* digest, unsigned int digestLength, const unsigned char x[32],
                     const unsigned char y[32], const unsigned char r[32], const unsigned char s[32]);

}  // namespace cryptounit
