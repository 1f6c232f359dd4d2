/*
 * Builds a small certificate chain in memory, issues time-stamp tokens with it and checks such
 * tokens against its root. The constructor makes both keys, then the self-signed root, then the
 * signing certificate under it; Stamp and Verify rely on all of these. Stamp plays both sides,
 * encoding a request and handing it to OpenSSL's responder, while Verify decodes a response and
 * copies its fields out as text. Both first resolve the algorithm through DigestByName and compare
 * the digest's length. The serial counter is the state that changes between calls, and Stamp
 * advances it under the mutex.
 */
#include "TsaAuthority.h"

#include <openssl/bn.h>
#include <openssl/rand.h>
#include <openssl/ts.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tsaserver {

namespace {

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (extension != nullptr) {
    // The certificate takes a copy, appended at the end because of -1, so the extension made here
    // is still ours to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
}

// With a null issuer the certificate is self-signed, and issuerKey must then be the private half
// of key. The caller owns the result, which is null when signing fails.
X509* MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca) {
  X509* cert = X509_new();
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Validity starts an hour back, so a clock slightly behind this one still accepts the
  // certificate; it ends 365 days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Local Test TSA"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // A root names itself as issuer, so its subject must be filled in before this line.
  X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
  X509_set_pubkey(cert, key);
  X509* signer = issuer != nullptr ? issuer : cert;
  if (ca) {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign");
  } else {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,nonRepudiation");
    // OpenSSL accepts a time-stamp signer only if this usage is critical and stands alone.
    AddExtension(cert, signer, NID_ext_key_usage, "critical,timeStamping");
  }
  // Signing comes last because the signature covers every field and extension set above.
  if (X509_sign(cert, issuerKey, EVP_sha256()) <= 0) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

std::string Hex(const unsigned char* bytes, int length) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < length; ++i) {
    // High half first: byte 0x3C gives "3", then "C".
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// An absent integer, such as a token without a nonce, gives an empty string. BN_bn2hex writes
// whole bytes, so 10 becomes "0A".
std::string IntegerHex(const ASN1_INTEGER* value) {
  if (value == nullptr) return {};
  BIGNUM* number = ASN1_INTEGER_to_BN(value, nullptr);
  char* hex = number != nullptr ? BN_bn2hex(number) : nullptr;
  std::string text = hex != nullptr ? hex : "";
  OPENSSL_free(hex);
  BN_free(number);
  return text;
}

// OpenSSL calls this while building a response, with data pointing at nextSerial_. The
// post-increment gives the first token 1 and the next 2; the response takes over the returned
// integer.
ASN1_INTEGER* SerialCallback(TS_RESP_CTX*, void* data) {
  auto* next = static_cast<long*>(data);
  ASN1_INTEGER* serial = ASN1_INTEGER_new();
  ASN1_INTEGER_set(serial, (*next)++);
  return serial;
}

}  // namespace

const EVP_MD* DigestByName(const std::string& name) {
  std::string key;
  for (char c : name) {
    // Case and separators drop out, so "sha-256" and "SHA_256" both become "SHA256".
    if (c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (key == "SM3") return EVP_sm3();
  if (key == "SHA1") return EVP_sha1();
  if (key == "SHA256") return EVP_sha256();
  if (key == "SHA384") return EVP_sha384();
  if (key == "SHA512") return EVP_sha512();
  return nullptr;
}

TsaAuthority::TsaAuthority()
    : rootKey_(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")),
      signerKey_(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")) {
  if (rootKey_ == nullptr || signerKey_ == nullptr) throw std::runtime_error("cannot make the TSA's keys");
  root_.reset(MakeCert(rootKey_.get(), "Local Test TSA Root (not for production)", nullptr, rootKey_.get(), 1, true));
  // Without a root, signer_ stays null, so the one check below covers both certificates.
  if (root_ != nullptr)
    signer_.reset(MakeCert(signerKey_.get(), "Local Test TSA", root_.get(), rootKey_.get(), 2, false));
  if (signer_ == nullptr) throw std::runtime_error("cannot make the TSA's certificates");
}

std::optional<Bytes> TsaAuthority::Stamp(const std::string& algo, const Bytes& digest, std::string& error) {
  const EVP_MD* md = DigestByName(algo);
  // SHA-256 needs exactly 32 bytes, for example, so a 20-byte digest is refused before OpenSSL
  // sees it.
  if (md == nullptr || digest.size() != static_cast<std::size_t>(EVP_MD_get_size(md))) {
    error = "digest does not fit its algorithm";
    return std::nullopt;
  }
  // Held to the end of the call, since the serial callback changes nextSerial_ inside
  // TS_RESP_create_response.
  std::lock_guard lock(mutex_);
  // The request the client would have sent: imprint, a nonce, and our certificate.
  TS_REQ* request = TS_REQ_new();
  TS_MSG_IMPRINT* imprint = TS_MSG_IMPRINT_new();
  X509_ALGOR* algorithm = X509_ALGOR_new();
  X509_ALGOR_set_md(algorithm, md);
  TS_MSG_IMPRINT_set_algo(imprint, algorithm);
  // The bytes are copied, so the const_cast only satisfies the signature.
  TS_MSG_IMPRINT_set_msg(imprint, const_cast<unsigned char*>(digest.data()), static_cast<int>(digest.size()));
  TS_REQ_set_version(request, 1);
  TS_REQ_set_msg_imprint(request, imprint);
  TS_REQ_set_cert_req(request, 1);
  unsigned char nonceBytes[8];
  RAND_bytes(nonceBytes, sizeof nonceBytes);
  BIGNUM* nonceNumber = BN_bin2bn(nonceBytes, sizeof nonceBytes, nullptr);
  ASN1_INTEGER* nonce = BN_to_ASN1_INTEGER(nonceNumber, nullptr);
  // The request keeps its own copies of nonce, algorithm and imprint, which is why the originals
  // are freed below.
  TS_REQ_set_nonce(request, nonce);
  BN_free(nonceNumber);
  ASN1_INTEGER_free(nonce);
  X509_ALGOR_free(algorithm);
  TS_MSG_IMPRINT_free(imprint);

  // The responder reads its request as DER from a BIO, not as a TS_REQ.
  BIO* requestBio = BIO_new(BIO_s_mem());
  i2d_TS_REQ_bio(requestBio, request);
  TS_REQ_free(request);

  TS_RESP_CTX* ctx = TS_RESP_CTX_new();
  ASN1_OBJECT* policy = OBJ_txt2obj("1.2.3.4.1", 1);
  TS_RESP_CTX_set_signer_cert(ctx, signer_.get());
  TS_RESP_CTX_set_signer_key(ctx, signerKey_.get());
  TS_RESP_CTX_set_signer_digest(ctx, EVP_sha256());
  // The request names no policy, so this default goes into the token.
  TS_RESP_CTX_set_def_policy(ctx, policy);
  // The responder rejects imprints whose digest is not listed here, so keep this list in step with
  // DigestByName.
  for (const EVP_MD* accepted : {EVP_sm3(), EVP_sha1(), EVP_sha256(), EVP_sha384(), EVP_sha512()}) {
    TS_RESP_CTX_add_md(ctx, accepted);
  }
  TS_RESP_CTX_set_serial_cb(ctx, SerialCallback, &nextSerial_);
  TS_RESP* response = TS_RESP_create_response(ctx, requestBio);
  ASN1_OBJECT_free(policy);
  TS_RESP_CTX_free(ctx);
  BIO_free(requestBio);

  std::optional<Bytes> der;
  if (response != nullptr) {
    unsigned char* out = nullptr;
    // Given a null pointer, i2d allocates the buffer itself; the bytes are copied out before it is
    // freed.
    const int length = i2d_TS_RESP(response, &out);
    if (length > 0) der = Bytes(out, out + length);
    OPENSSL_free(out);
    TS_RESP_free(response);
  }
  if (!der) error = "the time stamp could not be made";
  return der;
}

std::optional<VerifiedToken> TsaAuthority::Verify(const std::string& algo, const Bytes& digest, const Bytes& der,
                                                  std::string& error) {
  const EVP_MD* md = DigestByName(algo);
  if (md == nullptr || digest.size() != static_cast<std::size_t>(EVP_MD_get_size(md))) {
    error = "digest does not fit its algorithm";
    return std::nullopt;
  }
  // d2i moves the pointer it is given, so it gets a separate cursor.
  const unsigned char* cursor = der.data();
  TS_RESP* response = d2i_TS_RESP(nullptr, &cursor, static_cast<long>(der.size()));
  if (response == nullptr) {
    error = "tsr is no time-stamp response";
    return std::nullopt;
  }
  TS_VERIFY_CTX* ctx = TS_VERIFY_CTX_new();
  X509_STORE* store = X509_STORE_new();
  // The store takes its own reference, leaving root_ valid after the context is freed.
  X509_STORE_add_cert(store, root_.get());
  TS_VERIFY_CTX_set_store(ctx, store);
  // The context takes ownership of the imprint and releases it with OPENSSL_free, so it needs a
  // copy from OpenSSL's allocator.
  unsigned char* imprint = static_cast<unsigned char*>(OPENSSL_memdup(digest.data(), digest.size()));
  TS_VERIFY_CTX_set_imprint(ctx, imprint, static_cast<long>(digest.size()));
  TS_VERIFY_CTX_set_flags(ctx, TS_VFY_VERSION | TS_VFY_SIGNATURE | TS_VFY_IMPRINT);
  std::optional<VerifiedToken> result;
  // This points into the response, so every field must be copied before TS_RESP_free.
  TS_TST_INFO* info = TS_RESP_get_tst_info(response);
  if (TS_RESP_verify_response(ctx, response) == 1 && info != nullptr) {
    const X509_ALGOR* tokenAlgorithm = TS_MSG_IMPRINT_get_algo(TS_TST_INFO_get_msg_imprint(info));
    const ASN1_OCTET_STRING* tokenDigest = TS_MSG_IMPRINT_get_msg(TS_TST_INFO_get_msg_imprint(info));
    // The imprint check above compares bytes alone. SM3 and SHA-256 digests are both 32 bytes
    // long, so a token for one could otherwise pass under the other's name.
    if (OBJ_obj2nid(tokenAlgorithm->algorithm) != EVP_MD_get_type(md)) {
      error = "the token stamps another algorithm";
    } else {
      VerifiedToken token;
      token.serial = IntegerHex(TS_TST_INFO_get_serial(info));
      token.nonce = IntegerHex(TS_TST_INFO_get_nonce(info));
      token.imprint = Hex(ASN1_STRING_get0_data(tokenDigest), ASN1_STRING_length(tokenDigest));
      token.algo = OBJ_nid2sn(OBJ_obj2nid(tokenAlgorithm->algorithm));
      const ASN1_GENERALIZEDTIME* time = TS_TST_INFO_get_time(info);
      // The time stays in its ASN.1 text form, YYYYMMDDhhmmss with a closing Z, and is copied by
      // length.
      token.timestamp.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(time)),
                             static_cast<std::size_t>(ASN1_STRING_length(time)));
      char signer[256];
      // The name comes from our own certificate, the only one issued under this root; a longer
      // name is cut to fit the buffer.
      X509_NAME_oneline(X509_get_subject_name(signer_.get()), signer, sizeof signer);
      token.signer = signer;
      result = token;
    }
  } else {
    error = "the token does not verify";
  }
  TS_VERIFY_CTX_free(ctx);  // frees the store and the imprint copy
  TS_RESP_free(response);
  return result;
}

}  // namespace tsaserver
