// Subject texts, SM2 key objects and PKCS#10 certificate requests signed
// with SM2 over SM3, for a key pair made on the card.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string_view>

namespace cryptounit {

// The distinguishing identifier GM/T peers expect in SM2 signatures.
inline constexpr std::string_view kSm2DefaultId = "1234567812345678";

// "CN=a\,b,OU=c": one RDN per item, values as UTF8String; a key the crypto
// library does not know and an empty value are left out. Null when the text
// is malformed.
X509_NAME* MovraCryptoAlgo_ParseSubject(std::string_view text);

// An SM2 key object holding K and K·G; null when K is not a usable key.
EVP_PKEY* MovraCryptoAlgo_to_eckey(const unsigned char k[32]);

// Fills the request (PEM) and the two key texts; the callers' buffers are
// 2049 zero-filled bytes each. Results 26 (no subject), 31, 32.
inline constexpr std::size_t kRequestBufferSize = 2049;
int MovraCryptoAlgo_GenCertReq(const char* subject, int subjectLength, char* request, int unused,
                               char* privateKeyText, int* privateKeyLength, char* publicKeyText,
                               int* publicKeyLength);

}  // namespace cryptounit
