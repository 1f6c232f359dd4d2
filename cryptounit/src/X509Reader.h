// Certificates from a file or memory, in DER, PEM, PKCS#12 (no password) or
// DER carried as one line of Base64: public key, main fields, SM2 check.
#pragma once

#include <openssl/x509.h>

#include "MovraCryptoUnit.h"

namespace cryptounit {

// A certificate object or null; raw false reads the data as Base64 first.
X509* MovraX509_LoadCert(const unsigned char* data, long size, bool raw);

int MovraX509_GetPubKey(const char* path, const unsigned char* data, int size, unsigned char* key, int* keyLength);
int MovraX509_CheckCert(_Cert_Check_Info* info);
bool VerifySM2WithCert(const unsigned char* digest, unsigned int digestLength, const unsigned char* cert,
                       unsigned int certLength, const unsigned char* signature);

}  // namespace cryptounit
