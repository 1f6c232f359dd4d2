/*
 * Turns certificate bytes, whatever their packaging, into an OpenSSL X509 object and takes the key
 * or the descriptive fields from it. ReadCertificate picks the source, tries the bytes as they are
 * and then as Base64, and gives the callers either a result code or an owning pointer. Key
 * extraction and field reading both start there. The SM2 check goes through key extraction only
 * when the key cache has no entry for the same certificate bytes, and then remembers the key it
 * got.
 */
#include "X509Reader.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CertKeyCache.h"
#include "ResultCodes.h"
#include "Sm2VerifyDigest.h"
#include "TextCodec.h"
#include "UnitHeap.h"
#include "ossl/Handles.h"
#include "winsim/machine.h"

namespace cryptounit {

namespace {

using ossl::BioPtr;
using ossl::X509Ptr;

// Tries DER, then PEM, then PKCS#12, and returns the first certificate found. The caller owns it
// and must free it.
X509* ReadAnyForm(const unsigned char* bytes, long size) {
  {
    // d2i_X509 moves the pointer it is given, so each binary attempt works on its own cursor and
    // bytes stays at the start.
    const unsigned char* cursor = bytes;
    if (X509* cert = d2i_X509(nullptr, &cursor, size)) return cert;
  }
  // The BIO reads the caller's buffer in place, so the bytes must stay alive until parsing ends.
  BioPtr bio(BIO_new_mem_buf(bytes, static_cast<int>(size)));
  if (!bio) return nullptr;
  if (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) return cert;
  const unsigned char* cursor = bytes;
  PKCS12* p12 = d2i_PKCS12(nullptr, &cursor, size);
  if (p12 == nullptr) return nullptr;
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  // Parsing also hands over the private key and any further certificates. Only cert is returned,
  // so the others are freed here whether or not the parse worked.
  if (!PKCS12_parse(p12, nullptr, &key, &cert, &chain)) cert = nullptr;
  EVP_PKEY_free(key);
  sk_X509_pop_free(chain, X509_free);
  PKCS12_free(p12);
  return cert;
}

// The certificate of an operation: from the path when one is given, else
// from the data; 37 or 39 when there is none.
std::variant<int, X509Ptr> ReadCertificate(const char* path, const unsigned char* data, long size) {
  // Declared outside the branch because data points into it until both load attempts are over.
  std::vector<unsigned char> file;
  if (path != nullptr) {
    std::ifstream in(winsim::ToHostPath(std::string_view(path)), std::ios::binary);
    if (!in) return code::kCertFileOrKey;
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (file.empty()) return code::kCertFileOrKey;
    data = file.data();
    size = static_cast<long>(file.size());
  }
  // Raw comes first: binary or PEM input is recognised directly, and Base64 decoding is tried only
  // on what is left.
  X509* cert = MovraX509_LoadCert(data, size, true);
  if (cert == nullptr) cert = MovraX509_LoadCert(data, size, false);
  if (cert == nullptr) return code::kNoCertificate;
  return X509Ptr(cert);
}

// The subjectPublicKey bytes of an EC key, or nothing for other kinds.
bool EcPublicKeyBytes(X509* cert, const unsigned char*& bytes, int& length) {
  // The get0 call lends its pointers. The key bytes belong to cert and are valid only while it
  // lives.
  X509_PUBKEY* spki = X509_get_X509_PUBKEY(cert);
  ASN1_OBJECT* algorithm = nullptr;
  const unsigned char* pk = nullptr;
  int pkLength = 0;
  if (spki == nullptr || !X509_PUBKEY_get0_param(&algorithm, &pk, &pkLength, nullptr, spki) ||
      OBJ_obj2nid(algorithm) != NID_X9_62_id_ecPublicKey || pk == nullptr || pkLength <= 0) {
    return false;
  }
  bytes = pk;
  length = pkLength;
  return true;
}

std::string NameOneLine(const X509_NAME* name) {
  // Given no buffer, OpenSSL allocates the text itself, so it is copied and then released with
  // OPENSSL_free.
  char* text = X509_NAME_oneline(name, nullptr, 0);
  std::string result = text != nullptr ? text : "";
  OPENSSL_free(text);
  return result;
}

// 0 when printed, 1 otherwise (the text then stays empty).
int MovraX509_TimeText(const ASN1_TIME* time, char text[128]) {
  text[0] = '\0';
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || time == nullptr || !ASN1_TIME_print(bio.get(), time)) return 1;
  // Reading at most 127 bytes leaves the last place of the 128 for the terminator.
  const int read = BIO_read(bio.get(), text, 127);
  text[read > 0 ? read : 0] = '\0';
  return read > 0 ? 0 : 1;
}

}  // namespace

X509* MovraX509_LoadCert(const unsigned char* data, long size, bool raw) {
  if (data == nullptr || size < 1) return nullptr;
  if (raw) return ReadAnyForm(data, size);
  // A leading dash suggests PEM text, which is a matter for the raw mode, and the dash is no
  // character of standard Base64.
  if (data[0] == '-') return nullptr;
  auto decoded = Base64DecodeLine(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)));
  if (!decoded || decoded->empty()) return nullptr;
  return ReadAnyForm(decoded->data(), static_cast<long>(decoded->size()));
}

// Works in two calls. With key null it stores the needed length and reports success; with a
// buffer, *keyLength must equal that length exactly, and a larger buffer is refused too. An
// uncompressed point on a 256-bit curve takes 65 bytes: one prefix byte and two coordinates of 32.
int MovraX509_GetPubKey(const char* path, const unsigned char* data, int size, unsigned char* key, int* keyLength) {
  auto read = ReadCertificate(path, data, size);
  if (auto* failure = std::get_if<int>(&read)) return *failure;
  X509* cert = std::get<X509Ptr>(read).get();
  const unsigned char* bytes = nullptr;
  int length = 0;
  if (!EcPublicKeyBytes(cert, bytes, length) || keyLength == nullptr) return code::kCertFileOrKey;
  if (key == nullptr) {
    *keyLength = length;
    return code::kCertRead;
  }
  if (*keyLength != length) return code::kCertFileOrKey;
  std::memcpy(key, bytes, static_cast<std::size_t>(length));
  return code::kCertRead;
}

// All checks come before the first write to info, so a failing return leaves the structure as the
// caller passed it.
int MovraX509_CheckCert(_Cert_Check_Info* info) {
  auto read = ReadCertificate(info->path, info->data, info->data_len);
  if (auto* failure = std::get_if<int>(&read)) return *failure;
  X509* cert = std::get<X509Ptr>(read).get();

  // X.509 counts versions from zero: a v3 certificate stores 2, which gives 3 here.
  const int version = static_cast<int>(X509_get_version(cert)) + 1;
  const std::string subject = NameOneLine(X509_get_subject_name(cert));
  const std::string issuer = NameOneLine(X509_get_issuer_name(cert));

  std::string serial;
  // Going through a BIGNUM gives the serial as hexadecimal text of any length; the value 255
  // becomes FF.
  if (BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr)) {
    if (char* hex = BN_bn2hex(number)) {
      serial = hex;
      OPENSSL_free(hex);
    }
    BN_free(number);
  }
  // At most 255 characters are accepted. A longer serial fails the call instead of being cut,
  // unlike the signature algorithm name below.
  if (serial.empty() || serial.size() >= 256) return code::kUnknownFailure;

  X509_PUBKEY* spki = X509_get_X509_PUBKEY(cert);
  ASN1_OBJECT* keyAlgorithm = nullptr;
  if (spki == nullptr || !X509_PUBKEY_get0_param(&keyAlgorithm, nullptr, nullptr, nullptr, spki) ||
      OBJ_obj2nid(keyAlgorithm) == NID_undef) {
    std::fputs("unable to find specified signature algorithm name.\n", stderr);
    return code::kUnknownFailure;
  }
  if (std::strlen(OBJ_nid2ln(OBJ_obj2nid(keyAlgorithm))) >= 2049) {
    std::fputs("public key algorithm name longer than allocated buffer.\n", stderr);
    return code::kUnknownFailure;
  }

  const char* signatureName = OBJ_nid2ln(X509_get_signature_nid(cert));
  const std::string signatureAlgorithm = std::string(signatureName != nullptr ? signatureName : "").substr(0, 127);
  char notBefore[128];
  char notAfter[128];
  // The result is not needed: a time that cannot be printed leaves an empty string, which is
  // copied like any other.
  MovraX509_TimeText(X509_get0_notBefore(cert), notBefore);
  MovraX509_TimeText(X509_get0_notAfter(cert), notAfter);

  info->version = version;
  info->serial = HeapCopyText(serial);
  info->issuer = HeapCopyText(issuer);
  info->subject = HeapCopyText(subject);
  info->not_before = HeapCopyText(notBefore);
  info->not_after = HeapCopyText(notAfter);
  info->sig_algo = HeapCopyText(signatureAlgorithm);
  return code::kCertRead;
}

// The signature has no length parameter. It is passed on as two parts, starting at bytes 0 and 32,
// so the caller must supply a buffer that holds both.
bool VerifySM2WithCert(const unsigned char* digest, unsigned int digestLength, const unsigned char* cert,
                       unsigned int certLength, const unsigned char* signature) {
  // The upper bound keeps certLength positive when it is cast to int further down.
  if (digest == nullptr || digestLength == 0 || cert == nullptr || signature == nullptr ||
      certLength > 0x7FFFFFFFu) {
    return false;
  }
  // Only a certificate that reads whole gives a key: bytes merely laid out
  // like one are refused, as the certificate reader refuses them.
  const std::string_view bytes(reinterpret_cast<const char*>(cert), certLength);
  // Only successful reads are remembered, so a certificate that fails is parsed again on each
  // call.
  std::optional<Sm2PublicKey> cached = CachedCertKey(bytes);
  if (!cached) {
    Sm2PublicKey key{};
    int keyLength = static_cast<int>(key.size());
    if (MovraX509_GetPubKey(nullptr, cert, static_cast<int>(certLength), key.data(), &keyLength) != code::kCertRead) {
      return false;
    }
    RememberCertKey(bytes, key);
    cached = key;
  }
  // Byte 0 is the point's prefix; the coordinates start at bytes 1 and 33.
  const unsigned char* key = cached->data();
  return SM2VerifyDigest(digest, digestLength, key + 1, key + 33, signature, signature + 32);
}

}  // namespace cryptounit
