// SM2 signatures with SM3 and the distinguishing id "1234567812345678".
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace sealserver {

struct Sm2Signature {
  std::string r;  // 64 lower-case hexadecimal digits
  std::string s;
};

inline constexpr std::string_view kSm2DistinguishingId = "1234567812345678";

Sm2Signature SignSm2(EVP_PKEY* key, std::string_view message);
bool VerifySm2(EVP_PKEY* key, std::string_view message, const Sm2Signature& signature);

}  // namespace sealserver
