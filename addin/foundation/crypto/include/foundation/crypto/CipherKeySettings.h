// The two cipher keys of the add-in. Their shipped values are build settings
// (WL_STORED_TEXT_KEY, WL_DIGEST_KEY) and are the ones that wrote existing
// documents and password files; they can be replaced while running. Keys are
// never logged.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

class CCipherKeySettings {
 public:
  static constexpr std::size_t kDigestKeyLength = 16;  // AES-128

  CCipherKeySettings();
  CCipherKeySettings(const CCipherKeySettings&) = delete;
  CCipherKeySettings& operator=(const CCipherKeySettings&) = delete;
  ~CCipherKeySettings();

  // The Blowfish key of stored texts (seal records, "pwd.dat").
  std::string GetStoredTextKey() const;
  // The AES key of the document digest in seal records.
  std::string GetDigestKey() const;

  // False (and nothing changes) for an empty stored-text key or a digest key
  // that is not 16 bytes.
  bool SetStoredTextKey(std::string_view key);
  bool SetDigestKey(std::string_view key);
  // Back to the shipped values.
  void RestoreDefaults();

 private:
  mutable std::mutex mutex_;
  std::string storedTextKey_;
  std::string digestKey_;
};

// The process-wide key settings, made on first use.
CCipherKeySettings& GetCipherKeySettings();
