#include "Sm4.h"

#include <openssl/evp.h>

#include "ossl/Handles.h"

namespace skf {

std::optional<std::vector<std::uint8_t>> Sm4EcbEncrypt(const std::uint8_t key[16], const std::uint8_t* data,
                                                       std::size_t length) {
  if (length % 16 != 0) return std::nullopt;
  const ossl::CipherPtr cipher(EVP_CIPHER_fetch(nullptr, "SM4-ECB", nullptr));
  const ossl::CipherCtxPtr context(EVP_CIPHER_CTX_new());
  if (cipher == nullptr || context == nullptr) return std::nullopt;
  if (EVP_EncryptInit_ex2(context.get(), cipher.get(), key, nullptr, nullptr) != 1) return std::nullopt;
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  std::vector<std::uint8_t> out(length + 16);
  int written = 0;
  int tail = 0;
  if (EVP_EncryptUpdate(context.get(), out.data(), &written, data, static_cast<int>(length)) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out.data() + written, &tail) != 1)
    return std::nullopt;
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

}  // namespace skf
