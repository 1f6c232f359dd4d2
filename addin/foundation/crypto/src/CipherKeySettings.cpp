/*
 * Keeps the two cipher keys behind one mutex, starting from the built-in defaults. Getters return
 * copies made under the lock, so a caller's key stays the same when another thread replaces the
 * stored one. Setters check the length before they lock, and each replacement wipes the old bytes
 * first.
 */
#include "foundation/crypto/CipherKeySettings.h"

#include <openssl/crypto.h>

#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/crypto/CipherKeyDefaults.h"  // generated from the build settings

namespace {

// The length is passed explicitly, so a zero byte inside a key does not cut it short.
std::string DefaultKey(const unsigned char* bytes, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Replaces a key, wiping the old bytes first.
void Replace(std::string& key, std::string_view value) {
  // The wipe has to precede the assignment, which may move to a new allocation or, for a shorter
  // key, leave old bytes behind the new end.
  OPENSSL_cleanse(key.data(), key.size());
  key.assign(value);
}

}  // namespace

CCipherKeySettings::CCipherKeySettings()
    : storedTextKey_(DefaultKey(kDefaultStoredTextKey, sizeof kDefaultStoredTextKey)),
      digestKey_(DefaultKey(kDefaultDigestKey, sizeof kDefaultDigestKey)) {}

CCipherKeySettings::~CCipherKeySettings() {
  OPENSSL_cleanse(storedTextKey_.data(), storedTextKey_.size());
  OPENSSL_cleanse(digestKey_.data(), digestKey_.size());
}

std::string CCipherKeySettings::GetStoredTextKey() const {
  std::lock_guard lock(mutex_);
  return storedTextKey_;
}

std::string CCipherKeySettings::GetDigestKey() const {
  std::lock_guard lock(mutex_);
  return digestKey_;
}

bool CCipherKeySettings::SetStoredTextKey(std::string_view key) {
  if (key.empty()) return false;
  std::lock_guard lock(mutex_);
  Replace(storedTextKey_, key);
  return true;
}

bool CCipherKeySettings::SetDigestKey(std::string_view key) {
  if (key.size() != kDigestKeyLength) return false;
  std::lock_guard lock(mutex_);
  Replace(digestKey_, key);
  return true;
}

void CCipherKeySettings::RestoreDefaults() {
  // One lock spans both replacements, so no setter can slip in between them.
  std::lock_guard lock(mutex_);
  Replace(storedTextKey_, DefaultKey(kDefaultStoredTextKey, sizeof kDefaultStoredTextKey));
  Replace(digestKey_, DefaultKey(kDefaultDigestKey, sizeof kDefaultDigestKey));
}

CCipherKeySettings& GetCipherKeySettings() { return GetProcessSingleton<CCipherKeySettings>(); }
