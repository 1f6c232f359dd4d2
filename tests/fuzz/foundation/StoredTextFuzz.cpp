// Stored texts (a seal record's shape text, "pwd.dat") are read back from
// documents and files anyone can edit: Base64, then Blowfish.
#include <cstring>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "foundation/crypto/SealTextCipher.h"

WINSIM_FUZZ_SEEDS(seeds) {
  const CSealTextCipher& cipher = GetSealTextCipher();
  seeds.Add("record", cipher.EncryptSealInfoText(
                          "{\"AddinVersion\":\"8.1.1.6\",\"SealId\":\"seal-0001\",\"Md5\":\"0123456789abcdef\"}"));
  seeds.Add("short", cipher.EncryptSealInfoText("a"));
  seeds.Add("block", cipher.EncryptSealInfoText("12345678"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CSealTextCipher& cipher = GetSealTextCipher();
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<char[]> plain;
  std::int32_t length = 0;
  if (cipher.DecryptSealInfoText(stored, plain, length)) {
    if (length < 0 || !plain || plain[length] != '\0') __builtin_trap();
    // What was read back is stored again and reads back the same up to its
    // first zero (the zero padding is not part of the text).
    const std::string_view text(plain.get(), std::strlen(plain.get()));
    if (!text.empty()) {
      std::unique_ptr<char[]> again;
      std::int32_t againLength = 0;
      if (!cipher.DecryptSealInfoText(cipher.EncryptSealInfoText(text), again, againLength) ||
          std::string_view(again.get()) != text) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
