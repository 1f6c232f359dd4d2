// Keys and certificates made by the tests themselves (nothing committed).
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ossl/Handles.h"

namespace testpki {

using Pkey = ossl::PkeyPtr;
using Cert = ossl::X509Ptr;
using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(const std::string& hex);
std::string ToHex(const Bytes& bytes);

Pkey NewSm2Key();
Pkey Sm2KeyFromScalar(const Bytes& d);
Pkey NewRsaKey();

// A v3 certificate for the key, self-signed (SM2 with SM3 and the GM/T
// identifier for SM2 keys, SHA-256 for RSA).
Cert SelfSigned(EVP_PKEY* key, const std::string& commonName);

Bytes Der(X509* cert);
std::string Pem(X509* cert);
Bytes Pkcs12NoPassword(X509* cert, EVP_PKEY* key);
std::string Base64(const Bytes& bytes);

// The 65-byte uncompressed public point of an EC key.
Bytes PublicPoint(EVP_PKEY* key);

void WriteFile(const std::string& path, const Bytes& bytes);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace testpki
