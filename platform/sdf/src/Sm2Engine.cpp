/*
 * Computes SM2 keys and signatures with OpenSSL big numbers on one shared curve group. Scalars
 * cross the interface as 32 big-endian bytes and become BIGNUMs borrowed from a per-call BN_CTX.
 * Secret values must be cleared before BN_CTX_end gives them back. Failures show as an empty
 * result or false, without a reason.
 */
#include "Sm2Engine.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include "ossl/Handles.h"

#include <memory>

namespace swsds {

namespace {

using ossl::BnCtxPtr;
using PointPtr = ossl::EcPointPtr;

// Made on first use and kept for the life of the process; null when OpenSSL cannot supply the
// curve, which each operation checks first.
const EC_GROUP* Curve() {
  static EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_sm2);
  return group;
}

// Pads on the left to the full width: 0x1234 becomes thirty zero bytes, then 12 34. A value over
// 32 bytes gives false.
bool ToScalar(const BIGNUM* value, Scalar& out) { return BN_bn2binpad(value, out.data(), 32) == 32; }

}  // namespace

std::optional<KeyPair> GenerateKeyPair() {
  BnCtxPtr ctx(BN_CTX_new());
  if (!ctx || Curve() == nullptr) return std::nullopt;
  BN_CTX_start(ctx.get());
  BIGNUM* d = BN_CTX_get(ctx.get());
  // Holds n-1, and the random range excludes its bound. With n = 11 the draw is 0 to 9; zero is
  // refused, so 1 + d is at most 10 and never a multiple of n.
  BIGNUM* limit = BN_CTX_get(ctx.get());
  BIGNUM* x = BN_CTX_get(ctx.get());
  BIGNUM* y = BN_CTX_get(ctx.get());
  PointPtr point(EC_POINT_new(Curve()));
  std::optional<KeyPair> result;
  // d in [1, n-2], as SM2 requires for (1 + d) to be invertible.
  if (y != nullptr && point && BN_sub(limit, EC_GROUP_get0_order(Curve()), BN_value_one()) &&
      BN_priv_rand_range(d, limit) && !BN_is_zero(d) &&
      EC_POINT_mul(Curve(), point.get(), d, nullptr, nullptr, ctx.get()) &&
      EC_POINT_get_affine_coordinates(Curve(), point.get(), x, y, ctx.get())) {
    KeyPair pair;
    if (ToScalar(d, pair.d) && ToScalar(x, pair.x) && ToScalar(y, pair.y)) result = pair;
    // The returned copy of d remains, and wiping that one is up to the caller.
    OPENSSL_cleanse(pair.d.data(), pair.d.size());
  }
  BN_clear(d);
  BN_CTX_end(ctx.get());
  return result;
}

std::optional<std::pair<Scalar, Scalar>> Sign(std::span<const std::uint8_t> e, const Scalar& dBytes,
                                              const std::optional<Scalar>& fixedNonce) {
  BnCtxPtr ctx(BN_CTX_new());
  if (!ctx || Curve() == nullptr) return std::nullopt;
  BN_CTX_start(ctx.get());
  BIGNUM* d = BN_CTX_get(ctx.get());
  BIGNUM* k = BN_CTX_get(ctx.get());
  BIGNUM* ev = BN_CTX_get(ctx.get());
  BIGNUM* x1 = BN_CTX_get(ctx.get());
  BIGNUM* r = BN_CTX_get(ctx.get());
  BIGNUM* s = BN_CTX_get(ctx.get());
  BIGNUM* tmp = BN_CTX_get(ctx.get());
  BIGNUM* inv = BN_CTX_get(ctx.get());
  const BIGNUM* n = EC_GROUP_get0_order(Curve());
  PointPtr kG(EC_POINT_new(Curve()));
  std::optional<std::pair<Scalar, Scalar>> result;

  // Every exit after BN_CTX_start must go through here, so that d and k are cleared before the
  // context takes them back.
  auto done = [&] {
    BN_clear(d);
    BN_clear(k);
    BN_CTX_end(ctx.get());
    return result;
  };
  // BN_CTX_get keeps failing after its first failure, so testing inv, the last one fetched, covers
  // them all.
  if (inv == nullptr || !kG || !BN_bin2bn(dBytes.data(), 32, d) || BN_is_zero(d) || BN_cmp(d, n) >= 0 ||
      !BN_bin2bn(e.data(), static_cast<int>(e.size()), ev)) {
    return done();
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (fixedNonce) {
      if (!BN_bin2bn(fixedNonce->data(), 32, k)) return done();
    } else if (!BN_priv_rand_range(k, n)) {
      return done();
    }
    if (BN_is_zero(k)) continue;
    // r = (e + x1) mod n with (x1, y1) = kG; retry when r = 0 or r + k = n.
    if (!EC_POINT_mul(Curve(), kG.get(), k, nullptr, nullptr, ctx.get()) ||
        !EC_POINT_get_affine_coordinates(Curve(), kG.get(), x1, nullptr, ctx.get()) ||
        !BN_mod_add(r, ev, x1, n, ctx.get())) {
      return done();
    }
    if (BN_is_zero(r) || !BN_add(tmp, r, k)) continue;
    // With r = n - k, s would come out as k itself and expose the nonce. For n = 11, d = 3, k = 4,
    // r = 7: (4 - 21) mod 11 = 5, times 3, the inverse of 4, gives 15 mod 11 = 4.
    if (BN_cmp(tmp, n) == 0) continue;
    // s = (1 + d)^-1 * (k - r*d) mod n
    if (!BN_add(tmp, d, BN_value_one()) || BN_mod_inverse(inv, tmp, n, ctx.get()) == nullptr ||
        !BN_mod_mul(tmp, r, d, n, ctx.get()) || !BN_mod_sub(tmp, k, tmp, n, ctx.get()) ||
        !BN_mod_mul(s, inv, tmp, n, ctx.get())) {
      return done();
    }
    if (BN_is_zero(s)) {
      // A fixed nonce would give the same zero again, so only a random one is worth another round.
      if (fixedNonce) return done();
      continue;
    }
    Scalar rOut{};
    Scalar sOut{};
    if (ToScalar(r, rOut) && ToScalar(s, sOut)) result.emplace(rOut, sOut);
    return done();
  }
  return done();
}

bool Verify(std::span<const std::uint8_t> e, const Scalar& xBytes, const Scalar& yBytes, const Scalar& rBytes,
            const Scalar& sBytes) {
  BnCtxPtr ctx(BN_CTX_new());
  if (!ctx || Curve() == nullptr) return false;
  BN_CTX_start(ctx.get());
  BIGNUM* x = BN_CTX_get(ctx.get());
  BIGNUM* y = BN_CTX_get(ctx.get());
  BIGNUM* r = BN_CTX_get(ctx.get());
  BIGNUM* s = BN_CTX_get(ctx.get());
  BIGNUM* t = BN_CTX_get(ctx.get());
  BIGNUM* ev = BN_CTX_get(ctx.get());
  BIGNUM* x1 = BN_CTX_get(ctx.get());
  BIGNUM* check = BN_CTX_get(ctx.get());
  const BIGNUM* n = EC_GROUP_get0_order(Curve());
  PointPtr publicPoint(EC_POINT_new(Curve()));
  // Will hold s*G + t*P with t = r + s, which equals kG for a genuine signature. With n = 11, d =
  // 3, k = 5, r = 2, signing gives s = 8; then t = 10 and 8 + 10*3 = 38, which is 5 mod 11, the
  // nonce again.
  PointPtr sum(EC_POINT_new(Curve()));
  bool valid = false;
  if (check != nullptr && publicPoint && sum && BN_bin2bn(xBytes.data(), 32, x) && BN_bin2bn(yBytes.data(), 32, y) &&
      BN_bin2bn(rBytes.data(), 32, r) && BN_bin2bn(sBytes.data(), 32, s) &&
      BN_bin2bn(e.data(), static_cast<int>(e.size()), ev) &&
      EC_POINT_set_affine_coordinates(Curve(), publicPoint.get(), x, y, ctx.get()) && !BN_is_zero(r) &&
      !BN_is_zero(s) && BN_cmp(r, n) < 0 && BN_cmp(s, n) < 0 && BN_mod_add(t, r, s, n, ctx.get()) &&
      !BN_is_zero(t) && EC_POINT_mul(Curve(), sum.get(), s, publicPoint.get(), t, ctx.get()) &&
      EC_POINT_get_affine_coordinates(Curve(), sum.get(), x1, nullptr, ctx.get()) &&
      BN_mod_add(check, ev, x1, n, ctx.get())) {
    // Both sides are already below n, so a plain comparison is enough.
    valid = BN_cmp(check, r) == 0;
  }
  BN_CTX_end(ctx.get());
  return valid;
}

}  // namespace swsds
