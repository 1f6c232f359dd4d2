/*
 * Checks CBlowfishCipher against published vectors in ECB, CBC and CFB mode, then its rules for
 * key length, partial blocks and a missing key, and the transport of its output as Base64. Key and
 * initial chain value are fixed at construction, while the mode is chosen per call. Output buffers
 * are often filled with 0xEE beforehand, which tells a call that wrote nothing from one that did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/codec/Base64.h"
#include "foundation/crypto/BlowfishCipher.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Turns each pair of digits into one byte, so the 16-digit vectors become single blocks of 8
// bytes. A digit without a partner would be dropped.
Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Runs one call in either direction with an output as long as the input. The input must be whole
// blocks of 8 bytes; otherwise the 0xEE filling comes back.
Bytes Cipher(CBlowfishCipher& cipher, const Bytes& in, int mode, bool encrypt) {
  Bytes out(in.size(), 0xEE);
  if (encrypt) {
    cipher.Encrypt(in.data(), out.data(), static_cast<int>(in.size()), mode);
  } else {
    cipher.Decrypt(in.data(), out.data(), static_cast<int>(in.size()), mode);
  }
  return out;
}

// Eric Young's published Blowfish ECB vectors (key, plain, cipher).
const char* const kEcbVectors[][3] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

TEST(BlowfishCipher, AgreesWithThePublishedEcbVectors) {
  for (const auto& vector : kEcbVectors) {
    const Bytes key = FromHex(vector[0]);
    const Bytes plain = FromHex(vector[1]);
    const Bytes cipher = FromHex(vector[2]);
    // ECB needs no chain value, hence the null; one object then serves both directions with the
    // same key.
    CBlowfishCipher blowfish(key.data(), static_cast<int>(key.size()), nullptr);
    EXPECT_EQ(Cipher(blowfish, plain, CBlowfishCipher::kModeEcb, true), cipher) << "key " << vector[0];
    EXPECT_EQ(Cipher(blowfish, cipher, CBlowfishCipher::kModeEcb, false), plain) << "key " << vector[0];
  }
}

TEST(BlowfishCipher, AgreesWithThePublishedVariableLengthKeyVector) {
  // 48 digits make a key of 24 bytes, so a length other than the 8 bytes of the vectors above is
  // covered.
  const Bytes key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
  CBlowfishCipher blowfish(key.data(), static_cast<int>(key.size()), nullptr);
  EXPECT_EQ(Cipher(blowfish, FromHex("FEDCBA9876543210"), 0, true), FromHex("05044B62FA52D080"));
}

TEST(BlowfishCipher, AgreesWithThePublishedChainedModeVectors) {
  const Bytes key = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
  // The chain value is one block of 8 bytes, combined with the first block in both chained modes.
  const Bytes chain = FromHex("FEDCBA9876543210");
  // "7654321 Now is the time for " with its terminating zero, zero-padded.
  const Bytes plain = FromHex("37363534333231204E6F77206973207468652074696D6520666F722000000000");
  const struct {
    int mode;
    Bytes cipher;
  } kModes[] = {
      {CBlowfishCipher::kModeCbc,
       FromHex("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC")},
      // The published CFB-64 vector covers 29 bytes; the first three whole blocks compare.
      {CBlowfishCipher::kModeCfb, FromHex("E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200")},
  };
  for (const auto& entry : kModes) {
    // Cuts the text to the length of the expected cipher: all 32 bytes for CBC, 24 for CFB.
    const Bytes input(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(entry.cipher.size()));
    CBlowfishCipher blowfish(key.data(), static_cast<int>(key.size()), chain.data());
    EXPECT_EQ(Cipher(blowfish, input, entry.mode, true), entry.cipher) << "mode " << entry.mode;
    // Each call starts again from the initial chain value.
    EXPECT_EQ(Cipher(blowfish, input, entry.mode, true), entry.cipher) << "mode " << entry.mode;
    EXPECT_EQ(Cipher(blowfish, entry.cipher, entry.mode, false), input) << "mode " << entry.mode;
  }
}

TEST(BlowfishCipher, DecryptsInPlaceInEveryMode) {
  const std::string key = "in place";
  const Bytes chain = FromHex("0102030405060708");
  // Eight equal blocks, so the chained modes have to carry their state across several blocks.
  const Bytes plain(64, 0x5A);
  for (int mode : {CBlowfishCipher::kModeEcb, CBlowfishCipher::kModeCbc, CBlowfishCipher::kModeCfb}) {
    CBlowfishCipher blowfish(key.data(), static_cast<int>(key.size()), chain.data());
    Bytes buffer = plain;
    blowfish.Encrypt(buffer.data(), buffer.data(), static_cast<int>(buffer.size()), mode);
    EXPECT_NE(buffer, plain);
    // Source and destination are the same buffer. In CBC and CFB a block of cipher text is still
    // needed to decrypt the next one after plain text has overwritten it, so the cipher has to
    // keep a copy. Without that, the result would be wrong from the second block on.
    blowfish.Decrypt(buffer.data(), buffer.data(), static_cast<int>(buffer.size()), mode);
    EXPECT_EQ(buffer, plain) << "mode " << mode;
  }
}

TEST(BlowfishCipher, UsesOnlyTheFirst56KeyBytes) {
  std::string longKey;
  // The letters start again after 26, so bytes 57 to 60 are "EFGH" and the longest key really
  // differs from the 56-byte one.
  for (int i = 0; i < 60; ++i) longKey.push_back(static_cast<char>('A' + i % 26));
  const Bytes plain = FromHex("0123456789ABCDEF0011223344556677");
  CBlowfishCipher sixty(longKey.data(), 60, nullptr);
  CBlowfishCipher fiftySix(longKey.data(), 56, nullptr);
  CBlowfishCipher fiftyFive(longKey.data(), 55, nullptr);
  const Bytes cipher = Cipher(sixty, plain, 0, true);
  // Equal output shows that the last four bytes are ignored. The 55-byte key must differ, which
  // shows that byte 56 still counts.
  EXPECT_EQ(cipher, Cipher(fiftySix, plain, 0, true));
  EXPECT_NE(cipher, Cipher(fiftyFive, plain, 0, true));
}

TEST(BlowfishCipher, LeavesTheOutputAloneForPartialBlocks) {
  const std::string key = "partial";
  CBlowfishCipher blowfish(key.data(), static_cast<int>(key.size()), nullptr);
  // 7, 9 and 12 are not multiples of 8, and even the complete first block of 9 or 12 bytes must
  // not be written. 0 and -8 are multiples but leave nothing to do.
  for (int length : {0, 7, 9, 12, -8}) {
    Bytes in(16, 1);
    Bytes out(16, 0xEE);
    blowfish.Encrypt(in.data(), out.data(), length, 0);
    // Writes to the same output in another mode, so the single comparison below covers both
    // directions.
    blowfish.Decrypt(in.data(), out.data(), length, 1);
    EXPECT_EQ(out, Bytes(16, 0xEE)) << length;
  }
}

TEST(BlowfishCipher, WithoutAKeyProducesNothing) {
  // An empty key is accepted at construction and shows only through HasKey. Later calls leave a
  // caller's buffer as it was, and the Base64 form returns an empty object.
  CBlowfishCipher blowfish("", 0, nullptr);
  EXPECT_FALSE(blowfish.HasKey());
  Bytes out(8, 0xEE);
  const Bytes in(8, 1);
  blowfish.Encrypt(in.data(), out.data(), 8, 0);
  EXPECT_EQ(out, Bytes(8, 0xEE));
  EXPECT_EQ(blowfish.EncryptToBase64(in.data(), 8, 0)->GetLength(), 0);
}

TEST(BlowfishCipher, Base64TransportPadsAndRoundTrips) {
  const std::string key = "transport key";
  const std::string plain = "seventeen bytes!!";
  CBlowfishCipher blowfish(key.data(), static_cast<int>(key.size()), nullptr);
  const auto text = blowfish.EncryptToBase64(plain.data(), static_cast<int>(plain.size()), 0);
  // 17 bytes are padded to 24, which Base64 turns into 8 groups of 4 characters.
  ASSERT_EQ(text->GetLength(), 32);  // 24 cipher bytes
  std::int32_t length = -1;
  const auto back = blowfish.DecryptFromBase64(*text, 0, length);
  // The length is that of the padded data, not the original 17; a caller that needs the exact size
  // must know it from elsewhere.
  ASSERT_EQ(length, 24);
  EXPECT_EQ(std::string(back.get(), 17), plain);
  EXPECT_EQ(std::string(back.get() + 17, 8), std::string(8, '\0'));  // padding, then the terminating zero
}

TEST(BlowfishCipher, DecodedLengthOutsideWholeBlocksGivesZeros) {
  const std::string key = "twelve";
  CBlowfishCipher blowfish(key.data(), static_cast<int>(key.size()), nullptr);
  const unsigned char twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  CBase64Data text;
  // Twelve bytes are valid Base64 content but only one and a half cipher blocks, so decoding
  // succeeds and decryption cannot.
  const std::string encoded = Base64EncodeBytes(twelve, 12, 0);
  text.Assign(encoded.data(), static_cast<std::int32_t>(encoded.size()));
  std::int32_t length = -1;
  const auto plain = blowfish.DecryptFromBase64(text, 0, length);
  // The decoded length is still reported, so the failure shows in the zero content and not in the
  // length.
  ASSERT_EQ(length, 12);
  EXPECT_EQ(std::string(plain.get(), 13), std::string(13, '\0'));
}

}  // namespace
