// Certificates: public key, main fields, SM2 check against a certificate.
#include "Export.h"
#include "MovraCryptoUnit.h"
#include "ResultCodes.h"
#include "X509Reader.h"

using namespace cryptounit;

extern "C" {

// Either source is enough, a path or the certificate's bytes; only a call with neither is refused
// here. Both go on to the reader, which makes the choice between them.
CU_EXPORT int MovraCryptoUnit_Get_PubKey_By_Cert(const char* certPath, const unsigned char* certData, int dataLength,
                                                 unsigned char* key, int* keyLength) {
  if (certPath == nullptr && certData == nullptr) return code::kBadParameter;
  return MovraX509_GetPubKey(certPath, certData, dataLength, key, keyLength);
}

CU_EXPORT int MovraCryptoUnit_Cert_Check(_Cert_Check_Info* info) {
  if (info == nullptr || (info->path == nullptr && info->data == nullptr)) return code::kBadParameter;
  return MovraX509_CheckCert(info);
}

// The check gives only yes or no, so an unreadable certificate and a wrong signature cannot be
// told apart by the code returned: both are kSm2NotValid.
CU_EXPORT int MovraCryptoUnit_S_VerifySM2(const unsigned char* digest, unsigned int digestLength,
                                          const unsigned char* cert, unsigned int certLength,
                                          const unsigned char* signature) {
  return VerifySM2WithCert(digest, digestLength, cert, certLength, signature) ? code::kOk : code::kSm2NotValid;
}

}  // extern "C"
