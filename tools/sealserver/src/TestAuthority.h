// The server's own test certificate authorities, made fresh at every start:
// one for TLS (P-256, the server certificate names 127.0.0.1 only) and one
// for seals (SM2 with SM3), which issues the seal certificate whose key signs
// documents. Nothing of it is ever stored except what a caller writes out.
#pragma once

#include <string>

#include "OpenSslHandles.h"

namespace sealserver {

struct KeyAndCertificate {
  PkeyPtr key;
  X509Ptr certificate;
};

class TestAuthority {
 public:
  TestAuthority();

  const KeyAndCertificate& TlsCa() const { return tlsCa_; }
  const KeyAndCertificate& TlsServer() const { return tlsServer_; }
  const KeyAndCertificate& SealCa() const { return sealCa_; }
  const KeyAndCertificate& SealSigner() const { return sealSigner_; }

 private:
  KeyAndCertificate tlsCa_;
  KeyAndCertificate tlsServer_;
  KeyAndCertificate sealCa_;
  KeyAndCertificate sealSigner_;
};

// PEM and DER texts of a certificate.
std::string CertificatePem(X509* certificate);
std::string CertificateDer(X509* certificate);

// A lone self-signed P-256 CA that trusts nothing of the server: for tests
// that need a certificate the client must refuse.
KeyAndCertificate MakeUnrelatedCa(const std::string& commonName);

}  // namespace sealserver
