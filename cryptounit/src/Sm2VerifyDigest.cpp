/*
 * Checks an SM2 signature with OpenSSL's big numbers and curve points. It computes t = r + s mod
 * n, then the point s*G + t*P, and accepts when e plus that point's x coordinate, mod n, equals r.
 */
#include "Sm2VerifyDigest.h"

#include <openssl/bn.h>
#include <openssl/ec.h>

#include <algorithm>

#include "Sm2Curve.h"

namespace cryptounit {

// x, y, r and s are big-endian, must not be null and must each hold 32 bytes; only the digest
// pointer is tested.
bool SM2VerifyDigest(const unsigned char* digest, unsigned int digestLength, const unsigned char x[32],
                     const unsigned char y[32], const unsigned char r[32], const unsigned char s[32]) {
  const EC_GROUP* group = sm2p256v1::Group();
  if (group == nullptr || digest == nullptr || digestLength == 0) return false;
  BN_CTX* ctx = BN_CTX_new();
  if (ctx == nullptr) return false;
  BN_CTX_start(ctx);
  BIGNUM* px = BN_CTX_get(ctx);
  BIGNUM* py = BN_CTX_get(ctx);
  BIGNUM* rv = BN_CTX_get(ctx);
  BIGNUM* sv = BN_CTX_get(ctx);
  BIGNUM* t = BN_CTX_get(ctx);
  BIGNUM* e = BN_CTX_get(ctx);
  BIGNUM* x1 = BN_CTX_get(ctx);
  BIGNUM* check = BN_CTX_get(ctx);
  const BIGNUM* n = EC_GROUP_get0_order(group);
  EC_POINT* publicPoint = EC_POINT_new(group);
  EC_POINT* sum = EC_POINT_new(group);
  // At most the first 32 bytes of the digest are used as e.
  const int eLength = static_cast<int>(std::min(digestLength, 32u));

  bool valid = false;
  // Once one BN_CTX_get fails, the later ones also return null, so testing the last, check, covers
  // all eight. The order of the chain matters: each step uses values that earlier ones filled, and
  // the first failure leaves valid false.
  if (check != nullptr && publicPoint != nullptr && sum != nullptr && BN_bin2bn(x, 32, px) &&
      BN_bin2bn(y, 32, py) && EC_POINT_set_affine_coordinates(group, publicPoint, px, py, ctx) &&
      BN_bin2bn(r, 32, rv) && BN_bin2bn(s, 32, sv) && !BN_is_zero(rv) && !BN_is_zero(sv) && BN_cmp(rv, n) < 0 &&
      BN_cmp(sv, n) < 0 && BN_mod_add(t, rv, sv, n, ctx) && !BN_is_zero(t) &&
      EC_POINT_mul(group, sum, sv, publicPoint, t, ctx) &&
      EC_POINT_get_affine_coordinates(group, sum, x1, nullptr, ctx) && BN_bin2bn(digest, eLength, e) &&
      BN_mod_add(check, e, x1, n, ctx)) {
    valid = BN_cmp(check, rv) == 0;
  }
  EC_POINT_free(sum);
  EC_POINT_free(publicPoint);
  BN_CTX_end(ctx);
  BN_CTX_free(ctx);
  return valid;
}

}  // namespace cryptounit
