#include "foundation/crypto/SealTextCipher.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <climits>

#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/codec/Base64Data.h"
#include "foundation/crypto/BlowfishCipher.h"
#include "foundation/crypto/CipherKeySettings.h"

namespace {

// Every stored text uses ECB with an all-zero chain value.
constexpr unsigned char kZeroChain[8] = {};

// The cipher keyed with the current stored-text key; the copy of the key is
// wiped as soon as the schedule is made.
std::unique_ptr<CBlowfishCipher> MakeStoredTextCipher() {
  std::string key = GetCipherKeySettings().GetStoredTextKey();
  auto cipher = std::make_unique<CBlowfishCipher>(key.data(), static_cast<int>(key.size()), kZeroChain);
  OPENSSL_cleanse(key.data(), key.size());
  return cipher;
}

}  // namespace

std::string CSealTextCipher::EncryptSealInfoText(std::string_view plain) const {
  if (plain.empty() || plain.size() > static_cast<std::size_t>(INT_MAX / 2)) return {};
  const auto text = MakeStoredTextCipher()->EncryptToBase64(plain.data(), static_cast<int>(plain.size()),
                                                             CBlowfishCipher::kModeEcb);
  return std::string(text->GetText(), static_cast<std::size_t>(text->GetLength()));
}

bool CSealTextCipher::DecryptSealInfoText(std::string_view stored, std::unique_ptr<char[]>& plain,
                                          std::int32_t& length) const {
  CBase64Data text;
  text.Assign(stored.data(), static_cast<std::int32_t>(std::min<std::size_t>(stored.size(), INT32_MAX / 2)));
  plain = MakeStoredTextCipher()->DecryptFromBase64(text, CBlowfishCipher::kModeEcb, length);
  return true;
}

CSealTextCipher& GetSealTextCipher() { return GetProcessSingleton<CSealTextCipher>(); }
