/*
 * Builds a PKCS#10 request around a key pair made on the card. The subject text is split and
 * turned into an X509 name, the card supplies the key pair, and the private value is rebuilt as a
 * crypto library key that signs the request in software. The key texts go to the caller before the
 * request is signed, and success is reported only after the finished request verifies with its own
 * key. Signing and verifying must use the same SM2 identifier.
 */
#include "CertRequest.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/objects.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CardOperations.h"
#include "KeyText.h"
#include "ResultCodes.h"
#include "UnitLogger.h"
#include "ossl/Handles.h"

namespace cryptounit {

namespace {

using ossl::BioPtr;
using ossl::MdCtxPtr;
using ossl::NamePtr;
using ossl::PkeyCtxPtr;
using ossl::PkeyPtr;
using ossl::ReqPtr;

// Reads up to `stop` (not consumed) honouring backslash escapes; nothing
// when a backslash ends the text.
std::optional<std::string> ReadEscaped(std::string_view text, std::size_t& pos, char stop) {
  std::string out;
  while (pos < text.size() && text[pos] != stop) {
    if (text[pos] == '\\') {
      if (pos + 1 >= text.size()) return std::nullopt;
      ++pos;
    }
    // Right after a backslash this takes the next character whatever it is, even the stop
    // character or another backslash.
    out += text[pos++];
  }
  return out;
}

// For "CN=a\,b,OU=c" this gives (CN, "a,b") and (OU, "c"). An empty text gives an empty list, not
// a failure, and one trailing comma is accepted. A value may be empty in the middle, as in
// "CN=,OU=c", but "CN=" at the end is malformed. A comma does not end a key, so "a,CN=b" has the
// key "a,CN".
std::optional<std::vector<std::pair<std::string, std::string>>> SplitSubject(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto key = ReadEscaped(text, pos, '=');
    if (!key || pos >= text.size()) return std::nullopt;  // no "=" before the end
    ++pos;                                                 // the "="
    if (pos >= text.size()) return std::nullopt;          // "=" ends the text
    auto value = ReadEscaped(text, pos, ',');
    if (!value) return std::nullopt;
    if (pos < text.size()) ++pos;  // the ","
    items.emplace_back(std::move(*key), std::move(*value));
  }
  return items;
}

// The identifier has to be set before EVP_DigestSignInit, because SM2 hashes it ahead of the
// message. The digest context only borrows pctx, which its own handle still frees.
bool SignWithSm3(X509_REQ* req, EVP_PKEY* key) {
  MdCtxPtr md(EVP_MD_CTX_new());
  PkeyCtxPtr pctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!md || !pctx ||
      EVP_PKEY_CTX_set1_id(pctx.get(), kSm2DefaultId.data(), static_cast<int>(kSm2DefaultId.size())) <= 0) {
    return false;
  }
  EVP_MD_CTX_set_pkey_ctx(md.get(), pctx.get());
  if (EVP_DigestSignInit(md.get(), nullptr, EVP_sm3(), nullptr, key) <= 0) return false;
  return X509_REQ_sign_ctx(req, md.get()) > 0;
}

// Without the identifier used for signing, the digest would differ and a good signature would
// fail.
bool VerifiesWithOwnKey(X509_REQ* req, EVP_PKEY* key) {
  auto* id = ASN1_OCTET_STRING_new();
  if (id == nullptr ||
      !ASN1_OCTET_STRING_set(id, reinterpret_cast<const unsigned char*>(kSm2DefaultId.data()),
                             static_cast<int>(kSm2DefaultId.size()))) {
    ASN1_OCTET_STRING_free(id);
    return false;
  }
  // The request takes ownership of id here, so it must not be freed afterwards.
  X509_REQ_set0_distinguishing_id(req, id);
  return X509_REQ_verify(req, key) == 1;  // 0 is "not valid", never a pass
}

// The buffer must hold text.size() + 1 bytes, as the NUL is copied too; the reported length leaves
// it out. Either pointer may be null.
void WriteText(const std::string& text, char* buffer, int* length) {
  if (buffer != nullptr) std::memcpy(buffer, text.c_str(), text.size() + 1);
  if (length != nullptr) *length = static_cast<int>(text.size());
}

}  // namespace

// The caller owns the returned name. Skipped items do not fail the call, so "CN=,OU=c" gives a
// name with just the OU; an entry the library refuses discards the whole name.
X509_NAME* MovraCryptoAlgo_ParseSubject(std::string_view text) {
  auto items = SplitSubject(text);
  if (!items) return nullptr;
  NamePtr name(X509_NAME_new());
  if (!name) return nullptr;
  for (const auto& [key, value] : *items) {
    if (value.empty() || OBJ_txt2nid(key.c_str()) == NID_undef) continue;
    if (!X509_NAME_add_entry_by_txt(name.get(), key.c_str(), MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(value.data()),
                                    static_cast<int>(value.size()), -1, 0)) {
      return nullptr;
    }
  }
  return name.release();
}

// The caller owns the result. The public point is computed from k, so the two halves always belong
// together.
EVP_PKEY* MovraCryptoAlgo_to_eckey(const unsigned char k[32]) {
  EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_sm2);
  BIGNUM* priv = BN_secure_new();
  EC_POINT* pub = group != nullptr ? EC_POINT_new(group) : nullptr;
  EVP_PKEY* key = nullptr;
  unsigned char octets[65];
  OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr);
  // The chain stops at the first failing step and leaves key null; the frees below accept null, so
  // one exit serves every case. k must lie between 1 and the group order minus 1. The 65 octets
  // are the 04 prefix and two coordinates of 32 bytes each.
  if (pub != nullptr && priv != nullptr && build != nullptr && ctx != nullptr && BN_bin2bn(k, 32, priv) &&
      !BN_is_zero(priv) && BN_cmp(priv, EC_GROUP_get0_order(group)) < 0 &&
      EC_POINT_mul(group, pub, priv, nullptr, nullptr, nullptr) &&
      EC_POINT_point2oct(group, pub, POINT_CONVERSION_UNCOMPRESSED, octets, sizeof octets, nullptr) == 65 &&
      OSSL_PARAM_BLD_push_utf8_string(build, OSSL_PKEY_PARAM_GROUP_NAME, "SM2", 0) &&
      OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_PRIV_KEY, priv) &&
      OSSL_PARAM_BLD_push_octet_string(build, OSSL_PKEY_PARAM_PUB_KEY, octets, sizeof octets) &&
      (params = OSSL_PARAM_BLD_to_param(build)) != nullptr && EVP_PKEY_fromdata_init(ctx) > 0 &&
      EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_KEYPAIR, params) <= 0) {
    key = nullptr;
  }
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(build);
  EVP_PKEY_CTX_free(ctx);
  EC_POINT_free(pub);
  BN_clear_free(priv);
  EC_GROUP_free(group);
  return key;
}

// A failure after key generation can leave the key texts already filled, so callers must wipe
// their buffers whatever the result.
int MovraCryptoAlgo_GenCertReq(const char* subject, int subjectLength, char* request, int /*unused*/,
                               char* privateKeyText, int* privateKeyLength, char* publicKeyText,
                               int* publicKeyLength) {
  if (subject == nullptr || subjectLength < 1) return code::kNoRequestSubject;

  // The text ends at the first NUL or at subjectLength, whichever comes first.
  const std::string_view subjectText(subject, strnlen(subject, static_cast<std::size_t>(subjectLength)));
  NamePtr name(MovraCryptoAlgo_ParseSubject(subjectText));
  ReqPtr req(X509_REQ_new());
  if (!req || !X509_REQ_set_version(req.get(), 1) || !name || !X509_REQ_set_subject_name(req.get(), name.get())) {
    return code::kAlgoFailed;
  }

  ECCrefPublicKey publicKey{};
  ECCrefPrivateKey privateKey{};
  if (MovraCryptoAlgo_ECC_GenKeyPair(publicKey, privateKey) != code::kAlgoOk) return code::kAlgoFailed;

  Bytes32 k{}, x{}, y{};
  std::memcpy(k.data(), privateKey.K, 32);
  std::memcpy(x.data(), publicKey.x, 32);
  std::memcpy(y.data(), publicKey.y, 32);
  OPENSSL_cleanse(&privateKey, sizeof privateKey);
  {
    std::string text = PrivateKeyText(k);
    WriteText(text, privateKeyText, privateKeyLength);
    // The string's own buffer would otherwise keep the private key text after it is freed.
    OPENSSL_cleanse(text.data(), text.size());
  }
  WriteText(PublicKeyText(x, y), publicKeyText, publicKeyLength);

  PkeyPtr key(MovraCryptoAlgo_to_eckey(k.data()));
  // Wiped before the key is tested, so the failure return below leaves no copy in k.
  OPENSSL_cleanse(k.data(), k.size());
  if (!key || !X509_REQ_set_pubkey(req.get(), key.get())) return code::kAlgoFailed;

  if (!SignWithSm3(req.get(), key.get())) {
    CU_LOG_ERROR("failed to signature the req package!\n");
    return code::kAlgoFailed;
  }

  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || !PEM_write_bio_X509_REQ(bio.get(), req.get())) return code::kAlgoFailed;
  char* pem = nullptr;
  // pem points into the BIO's memory and is valid only while bio lives.
  const long pemLength = BIO_get_mem_data(bio.get(), &pem);
  // The request must fit with its NUL, else the caller would read past it.
  if (pemLength <= 0 || static_cast<std::size_t>(pemLength) >= kRequestBufferSize) {
    CU_LOG_ERROR("the p10 request package of {} bytes does not fit its buffer!\n", pemLength);
    return code::kAlgoFailed;
  }
  // No NUL is copied; the caller's zero-filled buffer provides it. At most 2048 bytes get here,
  // which leaves one of the 2049 for it.
  if (request != nullptr) std::memcpy(request, pem, static_cast<std::size_t>(pemLength));

  // The request has already been copied out, so on failure the buffer is filled and only the
  // result tells the caller to discard it.
  if (!VerifiesWithOwnKey(req.get(), key.get())) {
    CU_LOG_ERROR("the p10 request package is unvalidty!\n");
    return code::kAlgoFailed;
  }
  return code::kAlgoOk;
}

}  // namespace cryptounit
