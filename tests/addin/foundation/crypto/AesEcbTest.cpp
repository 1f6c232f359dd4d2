/*
 * Checks the AES-128 ECB encryptor and decryptor against published vectors and against OpenSSL,
 * then their padding and their refusal of bad input. Text and key go to the constructor, and the
 * result is read from the object through GetData and GetLength. An object without a result has
 * length 0 and a null data pointer.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "foundation/crypto/AesEcb.h"

namespace {

// Reads two digits per byte; a single digit left at the end would be dropped.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Maps a null pointer to an empty string, since std::string must not be built from null with a
// nonzero length.
std::string Bytes(const unsigned char* data, std::int32_t length) {
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), length);
}

// AES-128-ECB through OpenSSL's EVP interface, no padding: the reference.
std::string ReferenceEncrypt(const std::string& plain, const std::string& key) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  // Without this, OpenSSL would add its own padding, and 16 bytes of text would give 32 of cipher.
  // With it off, the text must already be whole blocks, so callers fill it with zeros first.
  EVP_CIPHER_CTX_set_padding(context, 0);
  std::vector<unsigned char> out(plain.size() + 16);
  int written = 0;
  int last = 0;
  EVP_EncryptUpdate(context, out.data(), &written, reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(context, out.data() + written, &last);
  EVP_CIPHER_CTX_free(context);
  return std::string(reinterpret_cast<const char*>(out.data()), written + last);
}

// Sixteen characters, used directly as the sixteen key bytes of AES-128.
const std::string kDigestKey = "9071348526197034";

TEST(AesEcb, AgreesWithTheFips197SingleBlockVectors) {
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } kVectors[] = {
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
  };
  for (const auto& vector : kVectors) {
    const std::string key = FromHex(vector.key);
    const std::string plain = FromHex(vector.plain);
    const std::string cipher = FromHex(vector.cipher);
    CAesEcbEncryptor encryptor(plain, key);
    EXPECT_EQ(Bytes(encryptor.GetData(), encryptor.GetLength()), cipher);
    CAesEcbDecryptor decryptor(cipher.data(), static_cast<std::int32_t>(cipher.size()), key);
    EXPECT_EQ(Bytes(decryptor.GetData(), decryptor.GetLength()), plain);
  }
}

TEST(AesEcb, PadsWithZerosToWholeBlocks) {
  const struct {
    std::size_t plainLength;
    std::int32_t cipherLength;
  } kCases[] = {{1, 16}, {16, 16}, {20, 32}, {32, 32}, {33, 48}};
  // Whole blocks gain nothing: 16 stays 16, while 20 grows to 32. The cipher length therefore does
  // not tell how long the text was.
  for (const auto& entry : kCases) {
    const std::string plain(entry.plainLength, 'd');
    CAesEcbEncryptor encryptor(plain, kDigestKey);
    ASSERT_EQ(encryptor.GetLength(), entry.cipherLength) << entry.plainLength;
    std::string padded = plain;
    padded.resize(static_cast<std::size_t>(entry.cipherLength), '\0');
    EXPECT_EQ(Bytes(encryptor.GetData(), encryptor.GetLength()), ReferenceEncrypt(padded, kDigestKey));
  }
}

TEST(AesEcb, DigestTextRoundTripsWithTheDigestKey) {
  // The digest is enciphered as its 32 hexadecimal characters, not as 16 raw bytes. That is
  // exactly two blocks, so no zeros are added and the text comes back unchanged.
  const std::string digest = "0cc175b9c0f1b6a831c399e269772661";  // what a seal record enciphers
  CAesEcbEncryptor encryptor(digest, kDigestKey);
  ASSERT_EQ(encryptor.GetLength(), 32);
  CAesEcbDecryptor decryptor(encryptor.GetData(), encryptor.GetLength(), kDigestKey);
  ASSERT_EQ(decryptor.GetLength(), 32);
  EXPECT_EQ(Bytes(decryptor.GetData(), decryptor.GetLength()), digest);
}

TEST(AesEcb, DecryptorZeroFillsAShortInputToWholeBlocks) {
  const std::string cipher = ReferenceEncrypt(std::string(32, 'x'), kDigestKey);
  // Only 20 of the 32 cipher bytes are passed, and the length is rounded up to 32.
  CAesEcbDecryptor decryptor(cipher.data(), 20, kDigestKey);
  ASSERT_EQ(decryptor.GetLength(), 32);
  // The first block is whole; the second is 4 cipher bytes and 12 zeros.
  EXPECT_EQ(Bytes(decryptor.GetData(), 16), std::string(16, 'x'));
  // The completed block no longer decrypts to 'x' characters, as any changed cipher byte scrambles
  // its whole block. ECB treats blocks independently, so decrypting this block alone gives the
  // value to expect.
  std::string secondBlock = cipher.substr(16, 4) + std::string(12, '\0');
  CAesEcbDecryptor second(secondBlock.data(), 16, kDigestKey);
  EXPECT_EQ(Bytes(decryptor.GetData() + 16, 16), Bytes(second.GetData(), second.GetLength()));
}

TEST(AesEcb, NoInputOrABadKeyGivesAnEmptyResult) {
  CAesEcbEncryptor emptyText("", kDigestKey);
  EXPECT_EQ(emptyText.GetLength(), 0);
  EXPECT_EQ(emptyText.GetData(), nullptr);
  // A key that is not 16 bytes long is refused, neither filled up nor cut; the longer key below
  // ends the same way.
  CAesEcbEncryptor shortKey("abc", "too short");
  EXPECT_EQ(shortKey.GetLength(), 0);
  const char bytes[16] = {};
  // Neither zero nor a negative count may be taken as a size, even with a valid pointer and key.
  for (std::int32_t count : {0, -16}) {
    CAesEcbDecryptor decryptor(bytes, count, kDigestKey);
    EXPECT_EQ(decryptor.GetLength(), 0) << count;
    EXPECT_EQ(decryptor.GetData(), nullptr);
  }
  CAesEcbDecryptor nullInput(nullptr, 16, kDigestKey);
  EXPECT_EQ(nullInput.GetLength(), 0);
  CAesEcbDecryptor longKey(bytes, 16, "a key of seventeen");
  EXPECT_EQ(longKey.GetLength(), 0);
}

}  // namespace
