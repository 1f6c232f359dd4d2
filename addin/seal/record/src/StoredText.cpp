#include "StoredText.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <foundation/crypto/SealTextCipher.h>
#include <foundation/text/StringUtility.h>

namespace seal_record {

namespace {

// Stored texts are Base64 and so ASCII; only other texts need the code page.
std::string ToAnsi(const std::u16string& text) {
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
    return std::string(text.begin(), text.end());
  return GetStringUtility().WideToMultiByte(CP_ACP, std::u16string_view(text));
}

}  // namespace

seal_json::JsonPtr ParseStoredText(const std::u16string& text) {
  std::unique_ptr<char[]> plain;
  std::int32_t length = 0;
  GetSealTextCipher().DecryptSealInfoText(ToAnsi(text), plain, length);
  if (plain == nullptr || length <= 0) return nullptr;
  return seal_json::ParseUpToZero(std::string_view(plain.get(), static_cast<std::size_t>(length)));
}

std::u16string MakeStoredText(const cJSON* object) {
  const std::string stored = GetSealTextCipher().EncryptSealInfoText(seal_json::PrintFormatted(object));
  return std::u16string(stored.begin(), stored.end());
}

}  // namespace seal_record
