// The record's text rules: version rule, piece keys, strength, certificate,
// key case, tolerant Base64, and the round trip of form 2.
#include <gtest/gtest.h>

#include <seal/record/SealInfo.h>
#include <seal/record/VersionQuad.h>

#include "RecordTestSupport.h"
#include "StoredTexts.h"

namespace {

// Takes the members without their braces, so a test states just the keys it is about. The result
// is enciphered like a stored record and can go straight to Load, ReadAddinVersion or
// MakeSealInfoFromStoredText.
std::u16string StoredJson(const std::string& members) { return EncipherForTest("{" + members + "}"); }

TEST(SealRecordVersionRule, FormByAddinVersion) {
  struct Row {
    const char* version;
    bool legacy;
  };
  const Row rows[] = {{"8.0.2.15", true},  {"7.9.9.99", true}, {"0.0.0.0", true},   {"8.0.2.16", false},
                      {"8.1.1.6", false},  {"9.0.0.0", false}, {"8.0.3.0", false},  {"", false},
                      {"8.0.2", false},    {"8.0.2.15.1", false}, {"8.0.2.15 ", false}, {"a.b.c.d", false},
                      {"65536.0.0.0", false}, {"-1.0.0.0", false}, {"8..2.15", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    EXPECT_EQ(IsLegacyAddinVersion(row.version), row.legacy);
    const auto made = MakeSealInfoFromStoredText(StoredJson("\"AddinVersion\":\"" + std::string(row.version) + "\""));
    // The factory has to choose the class by the same rule, or a record would be read in the wrong
    // form.
    EXPECT_EQ(dynamic_cast<SES_ESealInfo1*>(made.get()) != nullptr, row.legacy);
    // A version that does not read makes a form-2 record that cannot verify.
    EXPECT_EQ(made->IsDamaged(), !VersionQuad::Parse(row.version).has_value());
  }
}

TEST(SealRecordVersionRule, ComparesPartByPartAsNumbers) {
  EXPECT_LT(*VersionQuad::Parse("8.0.2.9"), *VersionQuad::Parse("8.0.2.15"));
  EXPECT_GT(*VersionQuad::Parse("10.0.0.0"), *VersionQuad::Parse("9.99.99.99"));
  EXPECT_EQ(*VersionQuad::Parse("65535.65535.65535.65535"), (VersionQuad{65535, 65535, 65535, 65535}));
}

TEST(SealRecordText, PieceRatioKeysFollowTheCount) {
  SES_ESealInfo2 none;
  none.AddinVersion = "8.1.1.6";
  EXPECT_EQ(DecipherForTest(none.Save()).find("PagingSealPartRatio_"), std::string::npos);

  SES_ESealInfo2 three;
  three.SetPagingSealRatios({0.25f, 0.5f, 0.25f});
  const std::string text = DecipherForTest(three.Save());
  // The tab after the colon belongs to the written form, so this search pins the layout as well as
  // the count.
  const std::size_t count = text.find("\"uPagingSealParts\":\t3");
  ASSERT_NE(count, std::string::npos);
  // Each key must stand behind the one before it, starting from the count, which fixes the order:
  // count, pieces 0 to 2, then CertLen.
  std::size_t previous = count;
  for (const char* key : {"\"PagingSealPartRatio_0\"", "\"PagingSealPartRatio_1\"", "\"PagingSealPartRatio_2\""}) {
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, previous) << key;
    previous = at;
  }
  EXPECT_EQ(text.find("PagingSealPartRatio_3"), std::string::npos);
  EXPECT_LT(previous, text.find("\"CertLen\""));
}

TEST(SealRecordText, StrengthIsWrittenAsItsWholePart) {
  SES_ESealInfo2 record;
  record.AddinVersion = "8.1.1.6";
  // 2.9 is cut to 2, not rounded to 3, and the fraction is lost for good: the record loaded from
  // the text has 2.0.
  record.SealAtomizePower = 2.9f;
  const std::u16string stored = record.Save();
  EXPECT_NE(DecipherForTest(stored).find("\"SealAtomizePower\":\t2,"), std::string::npos);
  SES_ESealInfo2 back;
  back.Load(stored);
  EXPECT_FLOAT_EQ(back.SealAtomizePower, 2.0f);
}

TEST(SealRecordText, RecordWithoutCertificate) {
  SES_ESealInfo2 record;
  record.AddinVersion = "8.1.1.6";
  const std::string text = DecipherForTest(record.Save());
  EXPECT_NE(text.find("\"CertLen\":\t0,\n\t\"Cert\":\t\"\","), std::string::npos);
  SES_ESealInfo2 back;
  back.Load(record.Save());
  EXPECT_EQ(back.CertLen, 0);
  EXPECT_TRUE(back.Cert.empty());
}

TEST(SealRecordText, KeysMatchWithoutLetterCase) {
  SES_ESealInfo2 record;
  // YWJj is the Base64 of the three bytes abc, so the stored length of 99 contradicts the data and
  // has to be ignored.
  record.Load(StoredJson("\"addinversion\":\"8.1.1.6\",\"cert\":\"YWJj\",\"CERTLEN\":99,\"dataid\":\"WLSD&X_001\","
                         "\"DataId\":\"second\""));
  EXPECT_EQ(record.CertLen, 3) << "the length is the decoded byte count";
  EXPECT_EQ(std::string(record.Cert.begin(), record.Cert.end()), "abc");
  EXPECT_EQ(record.DataId, "WLSD&X_001") << "the first key of any case wins, as cJSON's lookup";
}

TEST(SealRecordText, LineBreaksAndTrailingReturnsAreSkipped) {
  SES_ESealInfo2 original;
  FillGoldenRecord(original);
  const std::u16string stored = original.Save();
  std::u16string broken;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    broken += stored[i];
    // Breaks after characters 64, 128 and so on, which puts CR LF inside the enciphered text and
    // not just at its end.
    if (i % 64 == 63) broken += u"\r\n";
  }
  for (const std::u16string& text : {stored + u"\r", broken}) {
    SES_ESealInfo2 record;
    record.Load(text);
    EXPECT_EQ(record.DataId, original.DataId);
    EXPECT_EQ(record.SignData, original.SignData);
    EXPECT_FALSE(record.IsDamaged());
  }
}

TEST(SealRecordText, Form2RoundTripKeepsEveryMember) {
  SES_ESealInfo2 original;
  FillGoldenRecord(original);
  original.IsSealValid = false;
  original.InFrontOfText = false;
  // A whole number, because Save drops the fraction of the strength and the round trip would not
  // give it back.
  original.SealAtomizePower = 7.0f;
  original.SetPagingSealRatios({0.4f, 0.3f, 0.3f});
  SES_ESealInfo2 back;
  back.Load(original.Save());
  EXPECT_FALSE(back.IsDamaged());
  // Comparing the two texts covers what Save writes. A member that Save left out would be absent
  // from both, which is why some members are also compared directly below.
  EXPECT_EQ(DecipherForTest(back.Save()), DecipherForTest(original.Save()));
  EXPECT_FALSE(back.IsSealValid);
  EXPECT_FALSE(back.InFrontOfText);
  EXPECT_EQ(back.PagingSealPartRatio, original.PagingSealPartRatio);
  EXPECT_EQ(back.uImageBufferLength, original.ImageBuffer.size());
}

TEST(SealRecordText, LegacyRecordsAreNotWritten) {
  SES_ESealInfo1 record;
  record.DataId = "WLSD&A_001";
  EXPECT_EQ(record.Save(), u"not implemented");
}

TEST(SealRecordText, ReadAddinVersionWithoutTheKey) {
  // The empty string answers both a record without the key and a text that cannot be read, so a
  // caller cannot tell the two apart by it.
  EXPECT_EQ(ReadAddinVersion(StoredJson("\"DataId\":\"x\"")), "");
  EXPECT_EQ(ReadAddinVersion(u"not a stored text"), "");
}

}  // namespace
