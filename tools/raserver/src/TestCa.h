// The RA's certificate authority, made fresh at every start (never stored):
// an SM2 key and a self-signed SM2-with-SM3 root that issues the holders'
// certificates from their PKCS#10 requests.
#pragma once

#include <openssl/x509.h>

#include <string>

#include "ossl/Handles.h"

namespace raserver {

using CertPtr = ossl::X509Ptr;
using ossl::ReqPtr;

class TestCa {
 public:
  TestCa();
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  X509* Root() const { return root_.get(); }

  // A request read from one line of Base64 whose SM2 signature holds under
  // the GM/T identifier; null otherwise.
  static ReqPtr ReadRequest(const std::string& base64);

  // A certificate for the request's key with the given subject ("CN=..,OU=..").
  CertPtr Issue(X509_REQ* request, const std::string& commonName, const std::string& unit, long days = 365);

  // A certificate of this CA from Base64 DER, or null.
  CertPtr ReadIssued(const std::string& base64) const;

 private:
  EVP_PKEY* key_ = nullptr;
  CertPtr root_;
  long nextSerial_ = 0x1000;
};

std::string Base64Der(X509* cert);
std::string SerialHex(X509* cert);
std::string TimeText(const ASN1_TIME* time);

}  // namespace raserver
