/*
 * Signs and checks SM2 certificates through OpenSSL. The constructor builds the root that the rest
 * depends on: Issue copies the root's subject into a new certificate's issuer field and signs with
 * the root's key, and ReadIssued later tests both. A request goes through ReadRequest, which
 * proves that the sender holds the private key, before Issue takes the public key out of it.
 * Signing and verifying must agree on one identifier, because SM2 hashes it together with the
 * message. The free functions at the end turn a certificate's DER, serial number and times into
 * text.
 */
#include "TestCa.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <stdexcept>
#include <vector>

namespace raserver {

namespace {

// The calls that use this pass its length as a literal 16, so a text of another length means
// changing them too.
constexpr const char* kSm2Id = "1234567812345678";

// The identifier goes into pctx before EVP_DigestSignInit, since SM2 mixes it into the digest from
// the start. md only borrows pctx, so both are freed here, also on failure; the free calls accept
// null.
bool SignSm2(X509* cert, EVP_PKEY* key) {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
  bool ok = md != nullptr && pctx != nullptr && EVP_PKEY_CTX_set1_id(pctx, kSm2Id, 16) > 0;
  if (ok) {
    EVP_MD_CTX_set_pkey_ctx(md, pctx);
    ok = EVP_DigestSignInit(md, nullptr, EVP_sm3(), nullptr, key) > 0 && X509_sign_ctx(cert, md) > 0;
  }
  EVP_MD_CTX_free(md);
  EVP_PKEY_CTX_free(pctx);
  return ok;
}

void AddName(X509_NAME* name, const char* field, const std::string& value) {
  if (!value.empty()) {
    X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value.data()),
                               static_cast<int>(value.size()), -1, 0);
  }
}

// The context supplies what some values are computed from: "hash" uses the public key of cert,
// "keyid" the subject key identifier of issuer. X509_add_ext stores a copy, so the local extension
// is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (extension != nullptr) {
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
}

}  // namespace

TestCa::TestCa() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2")), root_(X509_new()) {
  if (key_ == nullptr || !root_) throw std::runtime_error("cannot make the test CA's key");
  X509* root = root_.get();
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(root, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(root), 1);
  X509_gmtime_adj(X509_getm_notBefore(root), -3600);
  X509_gmtime_adj(X509_getm_notAfter(root), 3600L * 24 * 365 * 5);
  X509_NAME* name = X509_get_subject_name(root);
  AddName(name, "C", "CN");
  AddName(name, "O", "Local Test RA");
  AddName(name, "CN", "Local Test RA Root (not for production)");
  X509_set_issuer_name(root, name);
  // The key has to be in place before the "hash" extension is computed from it, and signing comes
  // last because the signature covers all the fields set before it.
  X509_set_pubkey(root, key_);
  AddExtension(root, root, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(root, root, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(root, root, NID_subject_key_identifier, "hash");
  if (!SignSm2(root, key_)) throw std::runtime_error("cannot sign the test CA's root");
}

TestCa::~TestCa() { EVP_PKEY_free(key_); }

ReqPtr TestCa::ReadRequest(const std::string& base64) {
  if (base64.empty() || base64.size() % 4 != 0) return nullptr;
  std::vector<unsigned char> der(base64.size());
  int length = EVP_DecodeBlock(der.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                               static_cast<int>(base64.size()));
  if (length <= 0) return nullptr;
  // EVP_DecodeBlock counts padding as decoded zero bytes: 8 characters ending in "==" give 6,
  // which these two lines bring down to the real 4.
  if (base64.back() == '=') --length;
  if (base64[base64.size() - 2] == '=') --length;
  const unsigned char* cursor = der.data();
  ReqPtr request(d2i_X509_REQ(nullptr, &cursor, length));
  if (!request) return nullptr;
  ASN1_OCTET_STRING* id = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(id, reinterpret_cast<const unsigned char*>(kSm2Id), 16);
  // The request takes ownership of id. It must be set before X509_REQ_verify, or the digest would
  // be computed without this identifier.
  X509_REQ_set0_distinguishing_id(request.get(), id);
  EVP_PKEY* key = X509_REQ_get0_pubkey(request.get());
  if (key == nullptr || !EVP_PKEY_is_a(key, "SM2") || X509_REQ_verify(request.get(), key) != 1) return nullptr;
  return request;
}

// Only the public key comes from the request; the subject is built from the arguments, and an
// empty one is left out. A serial is used up even when signing fails and null is returned, so
// numbers can have gaps. The first is 0x1000, clear of the root's 1.
CertPtr TestCa::Issue(X509_REQ* request, const std::string& commonName, const std::string& unit, long days) {
  CertPtr cert(X509_new());
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), nextSerial_++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * days);
  X509_NAME* name = X509_get_subject_name(cert.get());
  AddName(name, "CN", commonName);
  AddName(name, "OU", unit);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(root_.get()));
  X509_set_pubkey(cert.get(), X509_REQ_get0_pubkey(request));
  AddExtension(cert.get(), root_.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert.get(), root_.get(), NID_key_usage, "critical,digitalSignature,nonRepudiation");
  AddExtension(cert.get(), root_.get(), NID_authority_key_identifier, "keyid");
  if (!SignSm2(cert.get(), key_)) return nullptr;
  return cert;
}

CertPtr TestCa::ReadIssued(const std::string& base64) const {
  if (base64.empty() || base64.size() % 4 != 0) return nullptr;
  std::vector<unsigned char> der(base64.size());
  const int length = EVP_DecodeBlock(der.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                     static_cast<int>(base64.size()));
  if (length <= 0) return nullptr;
  // The length may still include zero bytes from padding. DER states its own length, so the parser
  // stops before them.
  const unsigned char* cursor = der.data();
  CertPtr cert(d2i_X509(nullptr, &cursor, length));
  // The root's name is the same at every start while its key is new, so a matching issuer alone
  // does not show that this instance signed the certificate; the signature check below does.
  if (!cert || X509_NAME_cmp(X509_get_issuer_name(cert.get()), X509_get_subject_name(root_.get())) != 0) {
    return nullptr;
  }
  // The SM2 signature of the certificate holds under the CA's key.
  ASN1_OCTET_STRING* id = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(id, reinterpret_cast<const unsigned char*>(kSm2Id), 16);
  X509_set0_distinguishing_id(cert.get(), id);
  if (X509_verify(cert.get(), key_) != 1) return nullptr;
  return cert;
}

std::string Base64Der(X509* cert) {
  unsigned char* der = nullptr;
  const int length = i2d_X509(cert, &der);
  if (length <= 0) return {};
  // Base64 needs 4 characters per started group of 3 bytes, and EVP_EncodeBlock adds a NUL. For
  // 500 bytes that is 4 * 167 + 1 = 669, cut to 668 afterwards.
  std::string text(4 * ((static_cast<std::size_t>(length) + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), der, length);
  OPENSSL_free(der);
  text.resize(static_cast<std::size_t>(written));
  return text;
}

// Gives hexadecimal without a prefix, so serial 4096 reads "1000"; a failed conversion gives an
// empty text.
std::string SerialHex(X509* cert) {
  BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
  char* hex = number != nullptr ? BN_bn2hex(number) : nullptr;
  std::string text = hex != nullptr ? hex : "";
  OPENSSL_free(hex);
  BN_free(number);
  return text;
}

std::string TimeText(const ASN1_TIME* time) {
  std::tm tm{};
  // The null test matters: ASN1_TIME_to_tm takes null to mean the current time. The result is in
  // UTC.
  if (time == nullptr || !ASN1_TIME_to_tm(time, &tm)) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace raserver
