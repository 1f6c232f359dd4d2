// Records from crafted or damaged documents: they load as invalid seals
// with their members at defaults, and nothing they claim sizes anything.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <seal/record/SealInfo.h>

#include "StoredTexts.h"

namespace {

constexpr char kVersion[] = "\"AddinVersion\":\"8.1.1.6\"";

// The members come as JSON text without braces and follow the version and a comma. At least one is
// needed: with none, the comma would stand before the closing brace and the text would not be
// valid JSON.
std::unique_ptr<SES_ESealInfo2> LoadForm2(const std::string& members) {
  auto record = std::make_unique<SES_ESealInfo2>();
  // The result of Load is left aside, because these tests look at the fault bits and the members
  // it leaves behind.
  record->Load(EncipherForTest("{" + std::string(kVersion) + "," + members + "}"));
  return record;
}

TEST(HostileSealRecord, PieceCountsThatCannotBe) {
  struct Row {
    const char* name;
    const char* members;
  };
  // Each row breaks one rule: the count must be a whole number that the ratios present can back,
  // and each ratio must be a finite positive number. Together they may not pass 1, so 0.7 and 0.7,
  // which make 1.4, are refused.
  const Row rows[] = {
      {"huge count", "\"uPagingSealParts\":4294967295,\"PagingSealPartRatio_0\":0.5"},
      {"count past the members", "\"uPagingSealParts\":5000,\"PagingSealPartRatio_0\":0.5"},
      {"negative count", "\"uPagingSealParts\":-1"},
      {"fractional count", "\"uPagingSealParts\":1.5,\"PagingSealPartRatio_0\":0.5"},
      {"count beyond any number", "\"uPagingSealParts\":1e999"},
      {"negative ratio", "\"uPagingSealParts\":2,\"PagingSealPartRatio_0\":-0.5,\"PagingSealPartRatio_1\":0.5"},
      {"zero ratio", "\"uPagingSealParts\":2,\"PagingSealPartRatio_0\":0,\"PagingSealPartRatio_1\":0.5"},
      {"infinite ratio", "\"uPagingSealParts\":2,\"PagingSealPartRatio_0\":1e999,\"PagingSealPartRatio_1\":0.5"},
      {"ratios past 1", "\"uPagingSealParts\":2,\"PagingSealPartRatio_0\":0.7,\"PagingSealPartRatio_1\":0.7"},
      {"missing ratio", "\"uPagingSealParts\":2,\"PagingSealPartRatio_0\":0.5,\"x\":1"},
      {"ratio of another type", "\"uPagingSealParts\":1,\"PagingSealPartRatio_0\":\"0.5\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto record = LoadForm2(row.members);
    EXPECT_EQ(record->uPagingSealParts, 0u);
    // One bad ratio drops the whole set. In the row with the missing ratio the good 0.5 is not
    // kept either, so count and list still agree.
    EXPECT_TRUE(record->PagingSealPartRatio.empty());
    // LoadFaults holds bits, so one fault is tested with a mask; others may be set beside it.
    EXPECT_TRUE(record->LoadFaults & kSealInfoFaultPagingParts);
    EXPECT_FALSE(record->IsSealValid);
  }
}

TEST(HostileSealRecord, SoundPiecesStayAsTheyAre) {
  // A third is rounded up as a float, so these three add up to about 1.00000003. A strict limit of
  // 1, summed in double precision, would refuse a seal cut into three equal pieces.
  const auto record = LoadForm2(
      "\"uPagingSealParts\":3,\"PagingSealPartRatio_0\":0.3333333432674408,"
      "\"PagingSealPartRatio_1\":0.3333333432674408,\"PagingSealPartRatio_2\":0.3333333432674408");
  EXPECT_FALSE(record->IsDamaged());
  EXPECT_EQ(record->uPagingSealParts, 3u);
  EXPECT_TRUE(record->IsSealValid);
}

TEST(HostileSealRecord, TextsThatAreNoRecord) {
  // The texts fail at different stages: some are not Base64, one is Base64 but no enciphered
  // record, and the enciphered ones hold no JSON, an array instead of an object, or an object cut
  // off after a key.
  const std::u16string texts[] = {u"", u"@@@@", u"////////////", EncipherForTest("not json at all"),
                                  EncipherForTest("[1,2,3]"), EncipherForTest("{\"DataId\":"), u"\u4e2d\u6587"};
  for (const std::u16string& text : texts) {
    const auto made = MakeSealInfoFromStoredText(text, "WLSD&A1_007");
    // This has to stop the pass through the loop, as the static_cast below relies on the type.
    ASSERT_NE(dynamic_cast<SES_ESealInfo2*>(made.get()), nullptr) << "an unreadable text is form 2";
    EXPECT_TRUE(made->LoadFaults & kSealInfoFaultUnreadableText);
    EXPECT_FALSE(made->IsSealValid);
    EXPECT_EQ(made->DataId, "WLSD&A1_007") << "its shape's name keeps it apart from other unreadable records";
    EXPECT_TRUE(static_cast<SES_ESealInfo2*>(made.get())->EncryptedDigest.empty());
  }
}

TEST(HostileSealRecord, NumbersSaturateAndWrongTypesKeepDefaults) {
  // Numbers outside the 32-bit range end at its nearest limit: 2147483648 is one more than INT_MAX
  // and becomes INT_MAX. This alone does not count as damage.
  const auto big = LoadForm2("\"SealOrder\":1e12,\"CurrentPage\":-1e12,\"sealTypeEx\":2147483648");
  EXPECT_EQ(big->SealOrder, INT_MAX);
  EXPECT_EQ(big->CurrentPage, INT_MIN);
  EXPECT_EQ(big->sealTypeEx, INT_MAX);
  EXPECT_FALSE(big->IsDamaged());

  // Each value has the wrong JSON type for its member. IsSealValid and InFrontOfText stay true
  // because that is their default, not because 1 or \"false\" was converted.
  const auto typed = LoadForm2(
      "\"SealOrder\":\"5\",\"DataId\":5,\"IsSealValid\":1,\"InFrontOfText\":\"false\",\"ImageBuffer\":7,"
      "\"Cert\":[1],\"OnlineMode\":null,\"SealAtomizePower\":{}");
  EXPECT_EQ(typed->SealOrder, 0);
  EXPECT_EQ(typed->DataId, "");
  EXPECT_TRUE(typed->IsSealValid);
  EXPECT_TRUE(typed->InFrontOfText);
  EXPECT_TRUE(typed->ImageBuffer.empty());
  EXPECT_EQ(typed->CertLen, 0);
  EXPECT_EQ(typed->OnlineMode, 0);
  EXPECT_FLOAT_EQ(typed->SealAtomizePower, 0.0f);
}

TEST(HostileSealRecord, SizesOutOfRange) {
  // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it has to be caught
  // before or while it is narrowed.
  const char* members[] = {"\"StampWidth\":-5", "\"StampHeight\":40000", "\"SealPicWidthMM\":-1",
                           "\"SealPicHeightMM\":1e9", "\"SealAtomizePower\":-3", "\"SealAtomizePower\":1e39"};
  for (const char* member : members) {
    SCOPED_TRACE(member);
    const auto record = LoadForm2(member);
    EXPECT_TRUE(record->LoadFaults & kSealInfoFaultOutOfRange);
    EXPECT_FALSE(record->IsSealValid);
    // All five members are checked for each text: the one it names was reset, and the other four
    // were never given.
    EXPECT_EQ(record->StampWidth, 0);
    EXPECT_EQ(record->StampHeight, 0);
    EXPECT_EQ(record->SealPicWidthMM, 0);
    EXPECT_EQ(record->SealPicHeightMM, 0);
    EXPECT_FLOAT_EQ(record->SealAtomizePower, 0.0f);
  }
}

// Only a record without the full digest is checked as before it existed: a
// member blanked or retyped must not hide what only the full digest sees.
TEST(HostileSealRecord, FullDigestThatIsNoDigest) {
  struct Row {
    const char* member;  // nullptr: the record has none
    bool damaged;
  };
  // The last row has its key in lower case and is still caught, so changing the case does not make
  // the member pass as absent.
  const Row rows[] = {{nullptr, false},
                      {"\"DocDigestFull\":\"2:00112233445566778899aabbccddeeff\"", false},
                      {"\"DocDigestFull\":\"\"", true},
                      {"\"DocDigestFull\":null", true},
                      {"\"DocDigestFull\":5", true},
                      {"\"DocDigestFull\":[\"2:00\"]", true},
                      {"\"docdigestfull\":false", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.member != nullptr ? row.member : "no member");
    // The row without a digest passes a harmless member, since LoadForm2 needs one to build valid
    // JSON.
    const auto record = LoadForm2(row.member != nullptr ? row.member : "\"SealOrder\":1");
    EXPECT_EQ(row.damaged, (record->LoadFaults & kSealInfoFaultFullDigest) != 0);
    EXPECT_EQ(row.damaged, !record->IsSealValid);
  }
}

TEST(HostileSealRecord, LegacyRecordIsCheckedAlike) {
  // The version in the text makes the factory choose form 1. The piece count of 4000000000 fits
  // into 32 unsigned bits, so the conversion alone would not stop it.
  const auto made = MakeSealInfoFromStoredText(EncipherForTest(
      "{\"AddinVersion\":\"8.0.2.15\",\"uPagingSealParts\":4000000000,\"SealWidthCM\":-1,\"Identifier\":-5,"
      "\"ESKeySignatureInfo\":\"" + std::string(30000, 'A') + "\"}"));
  auto* record = dynamic_cast<SES_ESealInfo1*>(made.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->uPagingSealParts, 0u);
  EXPECT_DOUBLE_EQ(record->SealWidthCM, 0.0);
  // A negative number ends at 0 here; wrapped around, -5 would read as 4294967291.
  EXPECT_EQ(record->Identifier, 0u);
  EXPECT_TRUE(record->LoadFaults & kSealInfoFaultPagingParts);
  // Both bits are set, so the loader goes on checking after the first fault.
  EXPECT_TRUE(record->LoadFaults & kSealInfoFaultOutOfRange);
  EXPECT_FALSE(record->IsSealValid);
}

}  // namespace
