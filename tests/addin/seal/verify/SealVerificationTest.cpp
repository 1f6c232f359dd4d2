// The verification comparisons of both record forms, and the invalid-seal
// mark's pixels.
#include <gtest/gtest.h>

#include <string>

#include <foundation/codec/Base64.h>
#include <foundation/crypto/AesEcb.h>
#include <foundation/crypto/CipherKeySettings.h>
#include <seal/verify/SealVerification.h>

#include "../../ui/image/TestImages.h"

namespace {

// The digest as stamping stores it: AES-128-ECB under the digest key, Base64.
std::string EncryptDigest(const std::string& digest) {
  const CAesEcbEncryptor cipher(digest, GetCipherKeySettings().GetDigestKey());
  return Base64EncodeBytes(cipher.GetData(), cipher.GetLength(), 0);
}

constexpr char kDigest[] = "0123456789abcdef0123456789abcdef";
constexpr char kDigestUpper[] = "0123456789ABCDEF0123456789ABCDEF";
constexpr char kOther[] = "ffffffffffffffffffffffffffffffff";
constexpr char kFull[] = "00112233445566778899aabbccddeeff";
constexpr char kFullUpper[] = "00112233445566778899AABBCCDDEEFF";
// The full digest's current form as records carry it.
const std::string kFullTwo = std::string("2:") + kFull;
const std::string kFullTwoUpper = std::string("2:") + kFullUpper;
const std::string kOtherTwo = std::string("2:") + kOther;

TEST(VerifySealInfo2, ComparisonTable) {
  struct Row {
    const char* name;
    std::string encrypted;
    const char* docDigest;
    const char* recomputed;
    bool valid;
    // The record's DocDigestFull ("" for a record without it) and the full
    // digest recomputed now in its current and its earlier form.
    std::string fullDigest = "";
    std::string recomputedFull = kFullTwo;
    std::string recomputedEarlier = kFull;
  };
  const Row rows[] = {
      {"all equal", EncryptDigest(kDigest), kDigest, kDigest, true},
      {"stored in capitals", EncryptDigest(kDigestUpper), kDigest, kDigest, true},
      {"recomputed in capitals", EncryptDigest(kDigest), kDigest, kDigestUpper, true},
      {"document changed", EncryptDigest(kDigest), kDigest, kOther, false},
      {"record's digest changed", EncryptDigest(kDigest), kOther, kDigest, false},
      {"stored digest changed", EncryptDigest(kOther), kDigest, kDigest, false},
      {"no stored digest", "", kDigest, kDigest, false},
      {"stored digest not Base64", "@@@@", kDigest, kDigest, false},
      {"stored digest of other bytes", "AAECAwQFBgcICQoLDA0ODw==", kDigest, kDigest, false},
      {"full digest equal", EncryptDigest(kDigest), kDigest, kDigest, true, kFullTwo, kFullTwo, kOther},
      {"full digest in other letter case", EncryptDigest(kDigest), kDigest, kDigest, true, kFullTwoUpper, kFullTwo},
      {"only the full digest changed", EncryptDigest(kDigest), kDigest, kDigest, false, kFullTwo, kOtherTwo, kFull},
      {"full digest not recomputed", EncryptDigest(kDigest), kDigest, kDigest, false, kFullTwo, "", ""},
      {"full digest equal, document changed", EncryptDigest(kDigest), kDigest, kOther, false, kFullTwo, kFullTwo},
      {"no full digest, full recomputed other", EncryptDigest(kDigest), kDigest, kDigest, true, "", kOtherTwo, kOther},
      // Records stamped with the earlier form are checked against it alone.
      {"earlier form equal", EncryptDigest(kDigest), kDigest, kDigest, true, kFull, kOtherTwo, kFull},
      {"earlier form in other letter case", EncryptDigest(kDigest), kDigest, kDigest, true, kFullUpper, kOtherTwo, kFull},
      {"earlier form changed", EncryptDigest(kDigest), kDigest, kDigest, false, kFull, kFullTwo, kOther},
      {"earlier form's digits under the current mark", EncryptDigest(kDigest), kDigest, kDigest, false, kFullTwo,
       kOtherTwo, kFull},
      {"current form's digits without its mark", EncryptDigest(kDigest), kDigest, kDigest, false, kOther, kOtherTwo,
       kFull},
      {"a form not known", EncryptDigest(kDigest), kDigest, kDigest, false, std::string("3:") + kFull, kFullTwo, kFull},
      {"earlier form cut short", EncryptDigest(kDigest), kDigest, kDigest, false, std::string(kFull).substr(1), kFullTwo,
       std::string(kFull).substr(1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SES_ESealInfo2 record;
    record.EncryptedDigest = row.encrypted;
    record.DocDigest = row.docDigest;
    record.DocDigestFull = row.fullDigest;
    record.IsSealValid = !row.valid;
    std::int32_t changed = -1;
    EXPECT_EQ(VerifySealInfo2(record, {row.recomputed, row.recomputedFull, row.recomputedEarlier}, changed), row.valid);
    EXPECT_EQ(changed, row.valid ? 0 : 1);
    EXPECT_EQ(record.IsSealValid, row.valid);
  }
}

TEST(VerifySealInfo2, DamagedRecordNeverVerifies) {
  SES_ESealInfo2 record;
  record.EncryptedDigest = EncryptDigest(kDigest);
  record.DocDigest = kDigest;
  record.LoadFaults = kSealInfoFaultPagingParts;
  std::int32_t changed = 0;
  EXPECT_FALSE(VerifySealInfo2(record, {kDigest, kFullTwo, kFull}, changed));
  EXPECT_EQ(changed, 1);
}

TEST(VerifySealInfo1, ExactComparison) {
  struct Row {
    const char* sealValue;
    const char* legacy;
    bool valid;
  };
  const Row rows[] = {{kDigest, kDigest, true}, {kDigestUpper, kDigest, false}, {kDigest, kOther, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sealValue);
    SES_ESealInfo1 record;
    record.SealValue = row.sealValue;
    std::int32_t changed = -1;
    EXPECT_EQ(VerifySealInfo1(record, row.legacy, changed), row.valid);
    EXPECT_EQ(changed, row.valid ? 0 : 1);
    EXPECT_EQ(record.IsSealValid, row.valid);
  }
}

// One row of a grey seal picture under a mark of straight-alpha pixels; a
// mark blended without premultiplying would saturate and tint.
TEST(InvalidSealMark, BlendsThePremultipliedMark) {
  auto seal = MakeImage(4, 1);
  for (int x = 0; x < 4; ++x) SetPixel32(*seal, x, 0, {100, 100, 100, 255});
  auto mark = MakeImage(4, 1);
  SetPixel32(*mark, 0, 0, {0, 0, 255, 255});  // opaque red
  SetPixel32(*mark, 1, 0, {0, 0, 255, 128});  // half red
  SetPixel32(*mark, 2, 0, {0, 255, 0, 0});    // green, but fully transparent
  SetPixel32(*mark, 3, 0, {255, 0, 0, 255});  // opaque blue
  ASSERT_TRUE(BlendInvalidSealMark(*seal, *mark));

  auto near = [](Bgra got, Bgra want) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int{got[c]} - int{want[c]}) > 1) return false;
    }
    return true;
  };
  EXPECT_TRUE(near(GetPixel32(*seal, 0, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(near(GetPixel32(*seal, 1, 0), {50, 50, 178, 255}));
  EXPECT_TRUE(near(GetPixel32(*seal, 2, 0), {100, 100, 100, 255})) << "a transparent pixel leaves the seal as it was";
  EXPECT_TRUE(near(GetPixel32(*seal, 3, 0), {255, 0, 0, 255}));
  EXPECT_EQ(GetPixel32(*mark, 1, 0), (Bgra{0, 0, 255, 128})) << "the caller's mark is not changed";
}

TEST(InvalidSealMark, MarkIsStretchedOverTheWholePicture) {
  auto seal = MakeImage(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel32(*seal, x, y, {255, 255, 255, 255});
  auto mark = MakeImage(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) SetPixel32(*mark, x, y, {0, 0, 255, 255});
  ASSERT_TRUE(BlendInvalidSealMark(*seal, *mark));
  // Filtered when stretched: full red inside, red reaching the corners.
  EXPECT_EQ(GetPixel32(*seal, 4, 4), (Bgra{0, 0, 255, 255}));
  EXPECT_LT(GetPixel32(*seal, 0, 0)[0], 255);
  EXPECT_LT(GetPixel32(*seal, 7, 7)[0], 255);
}

TEST(InvalidSealMark, TheShippedMarkIsDrawn) {
  auto seal = MakeImage(120, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) SetPixel32(*seal, x, y, {255, 255, 255, 255});
  ASSERT_TRUE(DrawInvalidSealMark(seal.get()));
  int marked = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) marked += GetPixel32(*seal, x, y) != Bgra{255, 255, 255, 255} ? 1 : 0;
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 120 * 120) << "the mark's transparent parts keep the seal";
  EXPECT_FALSE(DrawInvalidSealMark(nullptr));
}

}  // namespace
