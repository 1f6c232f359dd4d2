#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/crypto/MD5Checksum.h"

namespace {

std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// OpenSSL's digest as lower-case hexadecimal, the reference for odd lengths
// and splits.
std::u16string ReferenceMd5(const std::vector<unsigned char>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::u16string text;
  for (unsigned int i = 0; i < size; ++i) {
    const unsigned char byte = digest[i];
    text.push_back(static_cast<char16_t>(kHex[byte >> 4]));
    text.push_back(static_cast<char16_t>(kHex[byte & 15]));
  }
  return text;
}

std::vector<unsigned char> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<unsigned char> bytes(count);
  for (auto& byte : bytes) byte = static_cast<unsigned char>(generator());
  return bytes;
}

TEST(MD5Checksum, GivesTheRfc1321TestSuiteDigests) {
  const struct {
    const char* message;
    const char* digest;
  } kSuite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& entry : kSuite) {
    EXPECT_EQ(Md5HexOfBuffer(entry.message, std::string_view(entry.message).size()), Wide(entry.digest))
        << '"' << entry.message << '"';
  }
}

TEST(MD5Checksum, AgreesWithOpenSslAroundEveryPaddingBoundary) {
  const auto data = RandomBytes(1100, 1);
  for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 121u, 127u, 128u, 129u, 1000u, 1100u}) {
    const std::vector<unsigned char> message(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(Md5HexOfBuffer(message.data(), message.size()), ReferenceMd5(message)) << length << " bytes";
  }
}

TEST(MD5Checksum, GivesTheSameDigestHoweverTheInputIsCut) {
  const auto data = RandomBytes(300, 2);
  const std::u16string expected = ReferenceMd5(data);
  for (std::size_t cut = 0; cut <= data.size(); ++cut) {
    CMD5Checksum checksum;
    checksum.Update(data.data(), cut);
    checksum.Update(data.data() + cut, data.size() - cut);
    ASSERT_EQ(checksum.Final(), expected) << "cut at " << cut;
  }
  CMD5Checksum byteByByte;
  for (unsigned char byte : data) byteByByte.Update(&byte, 1);
  EXPECT_EQ(byteByByte.Final(), expected);
}

TEST(MD5Checksum, NullOrEmptyUpdatesAddNothing) {
  CMD5Checksum checksum;
  checksum.Update(nullptr, 10);
  checksum.Update("abc", 0);
  checksum.Update("abc", 3);
  checksum.Update(nullptr, 0);
  EXPECT_EQ(checksum.Final(), u"900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Checksum, ServesOneDigest) {
  CMD5Checksum checksum;
  checksum.Update("abc", 3);
  const std::u16string first = checksum.Final();
  checksum.Update("more", 4);
  EXPECT_EQ(checksum.Final(), first);
}

TEST(MD5Checksum, DigestsAWideTextByItsUtf16Bytes) {
  // Document texts reach the digest as UTF-16; bytes below 16 need their "0".
  const std::u16string text = u"电子签章";
  std::vector<unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()),
                                   reinterpret_cast<const unsigned char*>(text.data() + text.size()));
  EXPECT_EQ(Md5HexOfBuffer(text.data(), text.size() * sizeof(char16_t)), ReferenceMd5(bytes));
}

// Digests updated together each give what they give alone, however many
// bytes each already holds and takes, one running out of blocks before the
// others, one taking nothing, one already finished.
TEST(MD5Checksum, DigestsUpdatedTogetherEachGiveTheirOwn) {
  const auto data = RandomBytes(5000, 3);
  auto slice = [&](std::size_t from, std::size_t count) {
    return std::vector<unsigned char>(data.begin() + static_cast<std::ptrdiff_t>(from),
                                      data.begin() + static_cast<std::ptrdiff_t>(from + count));
  };
  const struct {
    std::size_t held[3];  // bytes fed alone first
    std::size_t taken[3];  // bytes fed together
  } kCases[] = {
      {{0, 0, 0}, {4096, 4096, 4096}}, {{0, 10, 63}, {4000, 1000, 64}}, {{5, 0, 0}, {0, 700, 129}},
      {{64, 1, 32}, {65, 63, 4500}},   {{0, 0, 0}, {1, 2, 3}},           {{13, 14, 15}, {1000, 0, 2000}},
  };
  for (const auto& c : kCases) {
    CMD5Checksum digests[3];
    CMD5Checksum::Input inputs[3];
    for (std::size_t i = 0; i < 3; ++i) {
      digests[i].Update(data.data() + 100 * i, c.held[i]);
      inputs[i] = {&digests[i], data.data() + 100 * i + c.held[i], c.taken[i]};
    }
    CMD5Checksum::UpdateTogether(inputs);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(digests[i].Final(), ReferenceMd5(slice(100 * i, c.held[i] + c.taken[i])))
          << "digest " << i << " holding " << c.held[i] << " taking " << c.taken[i];
    }
  }
  // More inputs than go side by side; a finished digest takes nothing.
  CMD5Checksum many[5];
  many[4].Update("abc", 3);
  const std::u16string finished = many[4].Final();
  std::vector<CMD5Checksum::Input> inputs;
  for (std::size_t i = 0; i < 5; ++i) inputs.push_back({&many[i], data.data() + i, 777 * (i + 1)});
  CMD5Checksum::UpdateTogether(inputs);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(many[i].Final(), ReferenceMd5(slice(i, 777 * (i + 1)))) << i;
  EXPECT_EQ(many[4].Final(), finished);
}

}  // namespace
