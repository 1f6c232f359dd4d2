/*
 * Makes keys, certificates and containers with OpenSSL at run time, and converts them to the forms
 * tests feed to the unit. A key comes first, either generated or built from a known scalar;
 * SelfSigned turns it into a certificate, which Der, Pem and Pkcs12NoPassword then encode. Keys
 * and certificates are returned in owning handles, while the functions that take raw pointers only
 * borrow them.
 */
#include "TestPki.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include <fstream>
#include <stdexcept>

namespace testpki {

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  // Reads whole pairs only, so a last single digit is dropped: "1A2" gives the one byte 0x1A.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string ToHex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (auto b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

Pkey NewSm2Key() { return Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2")); }

// Gives a repeatable key for known values. The public point is computed as d times the curve's
// generator, because the key pair is imported from both halves.
Pkey Sm2KeyFromScalar(const Bytes& d) {
  EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_sm2);
  BIGNUM* priv = BN_bin2bn(d.data(), static_cast<int>(d.size()), nullptr);
  EC_POINT* pub = EC_POINT_new(group);
  EC_POINT_mul(group, pub, priv, nullptr, nullptr, nullptr);
  // One format byte plus two coordinates of 32 bytes each.
  unsigned char octets[65];
  EC_POINT_point2oct(group, pub, POINT_CONVERSION_UNCOMPRESSED, octets, 65, nullptr);
  OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
  OSSL_PARAM_BLD_push_utf8_string(build, OSSL_PKEY_PARAM_GROUP_NAME, "SM2", 0);
  OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_PRIV_KEY, priv);
  OSSL_PARAM_BLD_push_octet_string(build, OSSL_PKEY_PARAM_PUB_KEY, octets, 65);
  // The builder refers to the pushed values until this call, so priv and octets must still be
  // alive here.
  OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr);
  EVP_PKEY* key = nullptr;
  EVP_PKEY_fromdata_init(ctx);
  EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_KEYPAIR, params);
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(build);
  EC_POINT_free(pub);
  BN_free(priv);
  EC_GROUP_free(group);
  // The handle takes ownership of the key; everything else made here was freed above.
  return Pkey(key);
}

Pkey NewRsaKey() { return Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048))); }

Cert SelfSigned(EVP_PKEY* key, const std::string& commonName) {
  Cert cert(X509_new());
  // Version numbers count from zero in the encoding, so 2 means v3.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 0x1A2B3C);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 365);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  // Issuer and subject are the same name, and the key signs its own certificate.
  X509_set_issuer_name(cert.get(), name);
  X509_set_pubkey(cert.get(), key);
  const bool sm2 = EVP_PKEY_is_a(key, "SM2");
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
  if (sm2) {
    // SM2 hashes the signer's identifier ahead of the message, so it must be set before the
    // signing is initialised.
    EVP_PKEY_CTX_set1_id(pctx, "1234567812345678", 16);
    // The digest context uses pctx without owning it, which is why both are freed separately
    // below. For RSA it isn't attached, and the initialisation makes its own.
    EVP_MD_CTX_set_pkey_ctx(md, pctx);
  }
  EVP_DigestSignInit(md, nullptr, sm2 ? EVP_sm3() : EVP_sha256(), nullptr, key);
  // Success returns the signature's length, not just 1.
  if (X509_sign_ctx(cert.get(), md) <= 0) throw std::runtime_error("cannot sign the test certificate");
  EVP_MD_CTX_free(md);
  EVP_PKEY_CTX_free(pctx);
  return cert;
}

Bytes Der(X509* cert) {
  unsigned char* out = nullptr;
  // With a null out pointer, OpenSSL allocates the buffer itself; it must go back through
  // OPENSSL_free once copied.
  const int length = i2d_X509(cert, &out);
  Bytes bytes(out, out + length);
  OPENSSL_free(out);
  return bytes;
}

std::string Pem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  // data points into the BIO's own memory, so the text has to be copied before BIO_free.
  std::string text(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return text;
}

Bytes Pkcs12NoPassword(X509* cert, EVP_PKEY* key) {
  // No password and no encryption, as the unit opens PKCS#12 data.
  PKCS12* p12 = PKCS12_create(nullptr, "test", key, cert, nullptr, -1, -1, 0, -1, 0);
  if (p12 == nullptr) throw std::runtime_error("cannot build the PKCS#12 structure");
  unsigned char* out = nullptr;
  const int length = i2d_PKCS12(p12, &out);
  Bytes bytes(out, out + length);
  OPENSSL_free(out);
  PKCS12_free(p12);
  return bytes;
}

std::string Base64(const Bytes& bytes) {
  // Four characters per started group of three bytes, plus the zero EVP_EncodeBlock appends: 4
  // bytes give 4 * 2 + 1 = 9. The resize below drops that zero, leaving 8.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

Bytes PublicPoint(EVP_PKEY* key) {
  Bytes bytes(65);
  size_t length = 0;
  EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, bytes.data(), bytes.size(), &length);
  // Cuts the buffer to the length OpenSSL reported.
  bytes.resize(length);
  return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // Binary mode keeps the bytes as they are, and an existing file is replaced.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace testpki
