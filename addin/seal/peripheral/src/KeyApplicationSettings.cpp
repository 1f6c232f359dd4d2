/*
 * Holds one set of key application values behind a mutex, filled from the build defaults and
 * replaced as a whole by Set or RestoreDefaults. Get gives out copies, so callers never hold a
 * reference into the guarded values. Wipe clears the secret bytes before each replacement and at
 * destruction.
 */
#include "seal/peripheral/KeyApplicationSettings.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "foundation/ThreadInstanceRegistry.h"
#include "seal/peripheral/KeyApplicationDefaults.h"  // generated from the build settings

namespace {

CKeyApplicationSettings::Values Defaults() {
  CKeyApplicationSettings::Values values;
  static_assert(sizeof kDefaultDeviceAuthKey == CKeyApplicationSettings::kDeviceAuthKeyLength);
  std::copy(std::begin(kDefaultDeviceAuthKey), std::end(kDefaultDeviceAuthKey), values.deviceAuthKey.begin());
  // The length comes from the array's size, so the PIN is taken as raw bytes and no terminator is
  // looked for.
  values.adminPin.assign(reinterpret_cast<const char*>(kDefaultAdminPin), sizeof kDefaultAdminPin);
  values.adminPinRetries = kDefaultAdminPinRetries;
  values.userPin.assign(reinterpret_cast<const char*>(kDefaultUserPin), sizeof kDefaultUserPin);
  values.userPinRetries = kDefaultUserPinRetries;
  values.createFileRights = kDefaultCreateFileRights;
  return values;
}

}  // namespace

CKeyApplicationSettings::CKeyApplicationSettings() : values_(Defaults()) {}

CKeyApplicationSettings::~CKeyApplicationSettings() { Wipe(values_); }

CKeyApplicationSettings::Values CKeyApplicationSettings::Get() const {
  std::lock_guard lock(mutex_);
  return values_;
}

bool CKeyApplicationSettings::Set(std::string_view deviceAuthKey, std::string_view adminPin,
                                  std::uint32_t adminPinRetries, std::string_view userPin,
                                  std::uint32_t userPinRetries, std::uint32_t createFileRights) {
  // All checks come before the wipe, so a refused call leaves the current values intact. Retry
  // counts and rights are taken unchecked.
  if (deviceAuthKey.size() != kDeviceAuthKeyLength || adminPin.empty() || userPin.empty()) return false;
  std::lock_guard lock(mutex_);
  // Wiped before assigning, because a longer PIN can make the string reallocate and free its old
  // buffer with the old PIN still in it.
  Wipe(values_);
  std::copy(deviceAuthKey.begin(), deviceAuthKey.end(), values_.deviceAuthKey.begin());
  values_.adminPin.assign(adminPin);
  values_.adminPinRetries = adminPinRetries;
  values_.userPin.assign(userPin);
  values_.userPinRetries = userPinRetries;
  values_.createFileRights = createFileRights;
  return true;
}

void CKeyApplicationSettings::RestoreDefaults() {
  std::lock_guard lock(mutex_);
  Wipe(values_);
  values_ = Defaults();
}

// OPENSSL_cleanse is used because a plain fill of memory about to be freed may be optimised away.
// The PIN strings keep their length and hold zero bytes afterwards; retry counts and rights stay
// as they are.
void CKeyApplicationSettings::Wipe(Values& values) {
  OPENSSL_cleanse(values.deviceAuthKey.data(), values.deviceAuthKey.size());
  OPENSSL_cleanse(values.adminPin.data(), values.adminPin.size());
  OPENSSL_cleanse(values.userPin.data(), values.userPin.size());
}

CKeyApplicationSettings& GetKeyApplicationSettings() { return GetProcessSingleton<CKeyApplicationSettings>(); }
