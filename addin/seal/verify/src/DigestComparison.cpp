#include <algorithm>
#include <string>

#include <foundation/codec/Base64.h>
#include <foundation/crypto/AesEcb.h>
#include <foundation/crypto/CipherKeySettings.h>
#include <openssl/crypto.h>

#include "seal/verify/SealVerification.h"

namespace {

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The stored digest deciphered, as text up to its first zero; false when
// the Base64 gives no bytes.
bool DecipherStoredDigest(const std::string& encrypted, std::string& digest) {
  std::int32_t length = 0;
  const auto cipher = Base64DecodeString(encrypted, &length);
  if (cipher == nullptr || length <= 0) return false;
  std::string key = GetCipherKeySettings().GetDigestKey();
  const CAesEcbDecryptor plain(cipher->GetData(), length, key);
  OPENSSL_cleanse(key.data(), key.size());
  const auto* first = reinterpret_cast<const char*>(plain.GetData());
  const std::size_t count = first == nullptr ? 0 : static_cast<std::size_t>(plain.GetLength());
  digest.assign(first, std::find(first, first + count, '\0'));
  return true;
}

// The record's full digest against the one computed now in the form the
// record carries. A record without it was stamped before the full digest
// existed and verifies as it always did; a form this release does not know
// cannot be checked, and the seal is not taken as valid on trust.
bool SameFullDigest(const std::string& stored, const SealDocumentDigests& recomputed) {
  if (stored.empty()) return true;
  if (stored.rfind(kFullDigestFormTwo, 0) == 0) return UpperAscii(stored) == UpperAscii(recomputed.fullDigest);
  return stored.size() == 32 && UpperAscii(stored) == UpperAscii(recomputed.earlierFullDigest);
}

bool Conclude(SES_ESealInfo& record, bool same, std::int32_t& changed) {
  changed = same && !record.IsDamaged() ? 0 : 1;
  record.IsSealValid = changed == 0;
  return record.IsSealValid;
}

}  // namespace

bool VerifySealInfo2(SES_ESealInfo2& record, const SealDocumentDigests& recomputed, std::int32_t& changed) {
  std::string stored;
  if (!DecipherStoredDigest(record.EncryptedDigest, stored)) return Conclude(record, false, changed);
  const std::string upperStored = UpperAscii(stored);
  bool same = upperStored == UpperAscii(record.DocDigest) && upperStored == UpperAscii(recomputed.digest);
  same = same && SameFullDigest(record.DocDigestFull, recomputed);
  return Conclude(record, same, changed);
}

bool VerifySealInfo1(SES_ESealInfo1& record, std::string_view legacyDigest, std::int32_t& changed) {
  return Conclude(record, record.SealValue == legacyDigest, changed);
}
