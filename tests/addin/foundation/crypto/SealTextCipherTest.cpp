#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/crypto/CipherKeySettings.h"
#include "foundation/crypto/SealTextCipher.h"

namespace {

const std::string kShippedStoredTextKey = "KPLM3957_RvNuck4281";

// The stored text the way existing documents hold it, built straight from
// OpenSSL's Blowfish: zero padding to 8 bytes, ECB, Base64.
std::string ReferenceStoredText(const std::string& plain, const std::string& key) {
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(key.data()));
  std::string padded = plain;
  padded.resize((plain.size() + 7) / 8 * 8, '\0');
  std::string cipher(padded.size(), '\0');
  for (std::size_t i = 0; i < padded.size(); i += 8) {
    BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(padded.data() + i),
                   reinterpret_cast<unsigned char*>(cipher.data() + i), &schedule, BF_ENCRYPT);
  }
  std::string text(cipher.size() / 3 * 4 + 8, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(cipher.data()),
                                     static_cast<int>(cipher.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

class SealTextCipherTest : public ::testing::Test {
 protected:
  void TearDown() override { GetCipherKeySettings().RestoreDefaults(); }

  static std::string Decrypt(const std::string& stored, std::int32_t& length) {
    std::unique_ptr<char[]> plain;
    EXPECT_TRUE(GetSealTextCipher().DecryptSealInfoText(stored, plain, length));
    EXPECT_NE(plain, nullptr);
    return std::string(plain.get(), static_cast<std::size_t>(length) + 1);  // with the terminating zero
  }
};

TEST_F(SealTextCipherTest, TextLengthsGrowToWholeBlocks) {
  const struct {
    std::size_t plain;
    std::size_t stored;
  } kCases[] = {{1, 12}, {8, 12}, {16, 24}, {17, 32}, {24, 32}};
  for (const auto& entry : kCases) {
    EXPECT_EQ(GetSealTextCipher().EncryptSealInfoText(std::string(entry.plain, 'q')).size(), entry.stored)
        << entry.plain << " bytes";
  }
}

TEST_F(SealTextCipherTest, MatchesStoredTextsWrittenWithTheShippedKey) {
  const std::string record = "{\n\t\"SealName\":\t\"\xB5\xE7\xD7\xD3\xC7\xA9\xD5\xC2\"\n}";  // GBK text
  EXPECT_EQ(GetSealTextCipher().EncryptSealInfoText(record), ReferenceStoredText(record, kShippedStoredTextKey));
}

TEST_F(SealTextCipherTest, RoundTripGivesTheTextZeroPaddedAndTerminated) {
  const std::string record = "{\"SealCode\":\"1234567890\",\"x\":\"abc\"}";
  ASSERT_EQ(record.size(), 35u);
  std::int32_t length = 0;
  const std::string plain = Decrypt(GetSealTextCipher().EncryptSealInfoText(record), length);
  ASSERT_EQ(length, 40);
  EXPECT_EQ(plain, record + std::string(5 + 1, '\0'));  // padding, then the terminating zero
  EXPECT_STREQ(plain.c_str(), record.c_str());
}

TEST_F(SealTextCipherTest, EmptyTextsStayEmpty) {
  EXPECT_EQ(GetSealTextCipher().EncryptSealInfoText(""), "");
  std::int32_t length = -1;
  EXPECT_EQ(Decrypt("", length), std::string(1, '\0'));
  EXPECT_EQ(length, 0);
}

TEST_F(SealTextCipherTest, TwelveDecodedBytesDecipherToZeros) {
  std::int32_t length = 0;
  const std::string plain = Decrypt("AAECAwQFBgcICQoL", length);  // 12 bytes
  EXPECT_EQ(length, 12);
  EXPECT_EQ(plain, std::string(13, '\0'));
}

TEST_F(SealTextCipherTest, FollowsTheConfiguredKey) {
  const std::string record = "password file";
  const std::string shipped = GetSealTextCipher().EncryptSealInfoText(record);
  ASSERT_TRUE(GetCipherKeySettings().SetStoredTextKey("another stored key"));
  const std::string other = GetSealTextCipher().EncryptSealInfoText(record);
  EXPECT_EQ(other, ReferenceStoredText(record, "another stored key"));
  EXPECT_NE(other, shipped);
  std::int32_t length = 0;
  EXPECT_STRNE(Decrypt(shipped, length).c_str(), record.c_str());  // written with another key: unreadable
}

TEST_F(SealTextCipherTest, ServesSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 200; ++i) {
        const std::string text = "thread " + std::to_string(t) + " record " + std::to_string(i);
        std::unique_ptr<char[]> plain;
        std::int32_t length = 0;
        GetSealTextCipher().DecryptSealInfoText(GetSealTextCipher().EncryptSealInfoText(text), plain, length);
        if (text != plain.get()) ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
