#include "TestAuthority.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include "Sm2.h"

namespace sealserver {


namespace {

PkeyPtr MakeKey(const char* algorithm, const char* curve) {
  EVP_PKEY* key = curve != nullptr ? EVP_PKEY_Q_keygen(nullptr, nullptr, algorithm, curve)
                                   : EVP_PKEY_Q_keygen(nullptr, nullptr, algorithm);
  if (key == nullptr) throw CryptoError(std::string("cannot make a key of kind ") + algorithm);
  return PkeyPtr(key);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) throw CryptoError("cannot make an extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

void SetName(X509_NAME* name, const char* commonName) {
  X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("CN"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Local seal server (test)"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
}

void SignCertificate(X509* certificate, EVP_PKEY* issuerKey, bool sm2) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_PKEY_CTX* keyContext = nullptr;
  bool ok = EVP_DigestSignInit_ex(context, &keyContext, sm2 ? "SM3" : "SHA256", nullptr, nullptr, issuerKey,
                                  nullptr) == 1;
  if (ok && sm2) {
    ok = EVP_PKEY_CTX_set1_id(keyContext, kSm2DistinguishingId.data(), kSm2DistinguishingId.size()) == 1;
  }
  ok = ok && X509_sign_ctx(certificate, context) > 0;
  EVP_MD_CTX_free(context);
  if (!ok) throw CryptoError("cannot sign a certificate");
}

// Issues a certificate for `key`; a null issuer makes it self-signed.
X509Ptr Issue(EVP_PKEY* key, const char* commonName, const KeyAndCertificate* issuer, bool ca, bool sm2,
              const char* subjectAltName, const char* keyUsage) {
  X509Ptr certificate(X509_new());
  X509* cert = certificate.get();
  X509_set_version(cert, 2);
  BIGNUM* serial = BN_new();
  BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert));
  BN_free(serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24 * 30);
  X509_set_pubkey(cert, key);
  SetName(X509_get_subject_name(cert), commonName);
  X509* issuerCert = issuer != nullptr ? issuer->certificate.get() : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
  AddExtension(cert, issuerCert, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(cert, issuerCert, NID_key_usage, keyUsage);
  AddExtension(cert, issuerCert, NID_subject_key_identifier, "hash");
  if (issuer != nullptr) AddExtension(cert, issuerCert, NID_authority_key_identifier, "keyid:always");
  if (subjectAltName != nullptr) AddExtension(cert, issuerCert, NID_subject_alt_name, subjectAltName);
  SignCertificate(cert, issuer != nullptr ? issuer->key.get() : key, sm2);
  return certificate;
}

KeyAndCertificate MakeCa(const char* algorithm, const char* curve, const char* commonName, bool sm2) {
  KeyAndCertificate ca;
  ca.key = MakeKey(algorithm, curve);
  ca.certificate = Issue(ca.key.get(), commonName, nullptr, true, sm2, nullptr, "critical,keyCertSign,cRLSign");
  return ca;
}

}  // namespace

TestAuthority::TestAuthority() {
  tlsCa_ = MakeCa("EC", "P-256", "Local seal server test TLS CA", false);
  tlsServer_.key = MakeKey("EC", "P-256");
  tlsServer_.certificate = Issue(tlsServer_.key.get(), "127.0.0.1", &tlsCa_, false, false, "IP:127.0.0.1",
                                 "critical,digitalSignature");
  AddExtension(tlsServer_.certificate.get(), tlsCa_.certificate.get(), NID_ext_key_usage, "serverAuth");
  SignCertificate(tlsServer_.certificate.get(), tlsCa_.key.get(), false);

  sealCa_ = MakeCa("SM2", nullptr, "Local seal server test seal CA", true);
  sealSigner_.key = MakeKey("SM2", nullptr);
  sealSigner_.certificate = Issue(sealSigner_.key.get(), "Local seal server seal signer", &sealCa_, false, true,
                                  nullptr, "critical,digitalSignature,nonRepudiation");
}

std::string CertificatePem(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(length));
  BIO_free(bio);
  return pem;
}

std::string CertificateDer(X509* certificate) {
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate, &der);
  if (length <= 0) throw CryptoError("cannot encode a certificate");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

KeyAndCertificate MakeUnrelatedCa(const std::string& commonName) {
  return MakeCa("EC", "P-256", commonName.c_str(), false);
}

}  // namespace sealserver
