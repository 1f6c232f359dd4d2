// Stored texts for tests: a JSON text enciphered as the add-in stores it,
// and a stored text deciphered back to its JSON text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <foundation/crypto/SealTextCipher.h>

inline std::u16string EncipherForTest(const std::string& json) {
  const std::string stored = GetSealTextCipher().EncryptSealInfoText(json);
  return std::u16string(stored.begin(), stored.end());
}

// The plain text up to its first zero byte.
inline std::string DecipherForTest(const std::string& stored) {
  std::unique_ptr<char[]> plain;
  std::int32_t length = 0;
  GetSealTextCipher().DecryptSealInfoText(stored, plain, length);
  if (plain == nullptr || length <= 0) return {};
  return std::string(plain.get());
}

inline std::string DecipherForTest(const std::u16string& stored) {
  return DecipherForTest(std::string(stored.begin(), stored.end()));
}
