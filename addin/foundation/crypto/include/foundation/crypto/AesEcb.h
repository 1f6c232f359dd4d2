// AES-128 in ECB mode with zero padding: enciphers the document digest kept
// in a seal record. The block operations are OpenSSL's.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

inline constexpr std::size_t kAesKeyLength = 16;

class CAesEcbEncryptor {
 public:
  // The text zero-padded to a multiple of 16 bytes, enciphered block by
  // block. An empty text, or a key that is not 16 bytes, gives an empty
  // result.
  CAesEcbEncryptor(std::string_view plain, std::string_view key);
  CAesEcbEncryptor(const CAesEcbEncryptor&) = delete;
  CAesEcbEncryptor& operator=(const CAesEcbEncryptor&) = delete;
  ~CAesEcbEncryptor();

  const unsigned char* GetData() const { return result_.get(); }
  std::int32_t GetLength() const { return length_; }

 private:
  std::unique_ptr<unsigned char[]> result_;
  std::int32_t length_ = 0;
};

class CAesEcbDecryptor {
 public:
  // The bytes zero-padded to a multiple of 16, deciphered block by block. The
  // result has that padded length and no terminating zero. Null bytes, a
  // count of 0 or less, or a key that is not 16 bytes give an empty result.
  CAesEcbDecryptor(const void* cipher, std::int32_t count, std::string_view key);
  CAesEcbDecryptor(const CAesEcbDecryptor&) = delete;
  CAesEcbDecryptor& operator=(const CAesEcbDecryptor&) = delete;
  ~CAesEcbDecryptor();

  const unsigned char* GetData() const { return result_.get(); }
  std::int32_t GetLength() const { return length_; }

 private:
  std::unique_ptr<unsigned char[]> result_;
  std::int32_t length_ = 0;
};
