// The cipher of texts the add-in stores where users can see them: seal
// records inside documents and the remembered-password file. Blowfish-ECB
// with the stored-text key, zero-padded, carried as Base64.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CSealTextCipher {
 public:
  // The Base64 text of the enciphered bytes; empty for an empty text.
  std::string EncryptSealInfoText(std::string_view plain) const;

  // Decodes and deciphers a stored text. `plain` gets a new buffer of
  // `length` bytes followed by a zero; read it as text up to its first zero.
  bool DecryptSealInfoText(std::string_view stored, std::unique_ptr<char[]>& plain, std::int32_t& length) const;
};

// The process-wide stored-text cipher, made on first use.
CSealTextCipher& GetSealTextCipher();
