// Blowfish (Bruce Schneier's 64-bit block cipher) in ECB, CBC or CFB-64
// mode, with Base64 transport. One object serves one operation.
#pragma once

#include <openssl/blowfish.h>

#include <cstdint>
#include <memory>

#include "foundation/codec/Base64Data.h"

class CBlowfishCipher {
 public:
  static constexpr int kModeEcb = 0;  // and any value other than the two below
  static constexpr int kModeCbc = 1;
  static constexpr int kModeCfb = 2;
  static constexpr int kMaxKeyLength = 56;  // longer keys are cut to this

  // Both chain values start as `initialChain` (8 bytes; null means zeros).
  // A key length of 0 or less leaves the object without a key: it then
  // produces nothing.
  CBlowfishCipher(const void* key, int keyLength, const unsigned char* initialChain);
  CBlowfishCipher(const CBlowfishCipher&) = delete;
  CBlowfishCipher& operator=(const CBlowfishCipher&) = delete;
  ~CBlowfishCipher();

  bool HasKey() const { return keyed_; }

  // Processes `length` bytes from `in` to `out` (they may be the same
  // buffer). A length that is not a positive multiple of 8 leaves `out` as it
  // was. CBC and CFB start every call from the initial chain value.
  void Encrypt(const unsigned char* in, unsigned char* out, int length, int mode);
  void Decrypt(const unsigned char* in, unsigned char* out, int length, int mode);

  // The input zero-padded to a multiple of 8, enciphered and Base64-encoded
  // without line breaks. An empty input gives an empty text.
  std::unique_ptr<CBase64Data> EncryptToBase64(const void* in, int length, int mode);

  // Decodes the Base64 text and deciphers it: `length` gets the decoded
  // length, the buffer holds that many plain bytes and a zero. When the
  // decoded length is not a multiple of 8 the plain bytes are all zero.
  std::unique_ptr<char[]> DecryptFromBase64(const CBase64Data& text, int mode, std::int32_t& length);

 private:
  unsigned char initialChain_[8];
  unsigned char chain_[8];
  BF_KEY schedule_;  // the P-array and the four S-boxes
  bool keyed_ = false;
};
