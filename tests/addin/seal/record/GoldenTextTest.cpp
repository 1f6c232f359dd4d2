// The record texts against texts written by hand from the record's key
// table: what documents already hold must keep reading the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <seal/record/SealInfo.h>

#include "RecordTestSupport.h"
#include "StoredTexts.h"

namespace {

// A line break at the very end adds no line, so texts that differ only in that compare as equal.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// cJSON may print a ratio with up to 17 digits: ratio lines compare by value.
void ExpectSameText(const std::string& actual, const std::string& expected) {
  const auto got = Lines(actual);
  const auto want = Lines(expected);
  // This must stop the comparison, because the loop indexes both lists by the length of the
  // expected one.
  ASSERT_EQ(got.size(), want.size()) << actual;
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The underscore limits this to the numbered ratios; the piece count, \"uPagingSealParts\", is
    // still compared as text.
    if (want[i].find("\"PagingSealPartRatio_") != std::string::npos) {
      const std::size_t gotTab = got[i].find(":\t");
      const std::size_t wantTab = want[i].find(":\t");
      ASSERT_NE(gotTab, std::string::npos) << got[i];
      // Indentation and key must match exactly; only what follows the colon and tab goes by value.
      EXPECT_EQ(got[i].substr(0, gotTab), want[i].substr(0, wantTab));
      // The 2 skips the colon and the tab. strtof stops at the first character that is no part of
      // a number, so \"0.5,\" reads as 0.5 and the comma after a ratio plays no part.
      EXPECT_FLOAT_EQ(std::strtof(got[i].c_str() + gotTab + 2, nullptr),
                      std::strtof(want[i].c_str() + wantTab + 2, nullptr));
    } else {
      EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
  }
}

TEST(SealRecordGoldenText, Form2SavesEveryKeyInOrder) {
  SES_ESealInfo2 record;
  FillGoldenRecord(record);
  const std::u16string stored = record.Save();
  for (const char16_t c : stored) ASSERT_LT(c, 0x80) << "stored texts are Base64";
  // Comparing line by line also fixes the order of the keys, which comparing parsed JSON would not
  // do.
  ExpectSameText(DecipherForTest(stored), ReadFixture("form2_every_key.json"));
}

TEST(SealRecordGoldenText, Form2ReadsTheHandWrittenText) {
  SES_ESealInfo2 expected;
  FillGoldenRecord(expected);
  SES_ESealInfo2 record;
  // The stored text is made from the fixture and not by Save. A key misspelled alike in Save and
  // Load would pass a plain round trip but fails here.
  ASSERT_TRUE(record.Load(EncipherForTest(ReadFixture("form2_every_key.json"))));
  EXPECT_FALSE(record.IsDamaged());
  EXPECT_EQ(record.DataId, expected.DataId);
  EXPECT_EQ(record.DocName, expected.DocName);
  EXPECT_EQ(record.SealName, expected.SealName);
  EXPECT_EQ(record.ShapesInfo, expected.ShapesInfo);
  EXPECT_EQ(record.InlineShapesInfo, expected.InlineShapesInfo);
  EXPECT_EQ(record.DocDigest, expected.DocDigest);
  EXPECT_EQ(record.AddinVersion, "8.1.1.6");
  // Compared with a literal because the filled record holds 2.9 while the text holds 2.
  EXPECT_FLOAT_EQ(record.SealAtomizePower, 2.0f);
  EXPECT_EQ(record.OnlineMode, 1);
  EXPECT_EQ(record.StampHeight, 151);
  EXPECT_EQ(record.CurrentPage, 2);
  EXPECT_EQ(record.ImageBuffer, expected.ImageBuffer);
  EXPECT_EQ(record.uImageBufferLength, 3u);
  // The two halves add up to 1, so the loader keeps them.
  EXPECT_EQ(record.PagingSealPartRatio, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(record.Cert, expected.Cert);
  EXPECT_EQ(record.CertLen, 3);
  EXPECT_EQ(record.SignData, expected.SignData);
  EXPECT_EQ(record.SignLen, 2);
}

// The full digest is the text's last member, after everything readers of
// earlier releases know, and survives a load and a save.
TEST(SealRecordGoldenText, Form2KeepsTheFullDigestLastThroughLoadAndSave) {
  SES_ESealInfo2 record;
  FillGoldenRecord(record);
  record.DocDigestFull = "00112233445566778899aabbccddeeff";
  std::string expected = ReadFixture("form2_every_key.json");
  // The last closing brace at the start of a line ends the outermost object. Inserting in front of
  // its line break puts the comma right behind the value that was last until now.
  const std::size_t end = expected.rfind("\n}");
  ASSERT_NE(end, std::string::npos);
  expected.insert(end, ",\n\t\"DocDigestFull\":\t\"00112233445566778899aabbccddeeff\"");
  ExpectSameText(DecipherForTest(record.Save()), expected);

  SES_ESealInfo2 loaded;
  ASSERT_TRUE(loaded.Load(record.Save()));
  EXPECT_FALSE(loaded.IsDamaged());
  EXPECT_EQ(loaded.DocDigestFull, record.DocDigestFull);
  EXPECT_EQ(loaded.DocDigest, record.DocDigest);
  // Saving the loaded record again shows that Load lost nothing that Save writes, the full digest
  // included.
  ExpectSameText(DecipherForTest(loaded.Save()), expected);

  // A record of an earlier release has none, and saves none.
  SES_ESealInfo2 earlier;
  ASSERT_TRUE(earlier.Load(EncipherForTest(ReadFixture("form2_every_key.json"))));
  EXPECT_TRUE(earlier.DocDigestFull.empty());
  // No empty \"DocDigestFull\" may appear here: the loader treats an empty one as damage, so
  // writing it would spoil a record that was sound.
  ExpectSameText(DecipherForTest(earlier.Save()), ReadFixture("form2_every_key.json"));
}

TEST(SealRecordGoldenText, LegacyTextLoadsAsForm1) {
  const std::u16string stored = EncipherForTest(ReadFixture("legacy_8_0_2_15.json"));
  // The version is read from the stored text alone, before any record object exists.
  EXPECT_EQ(ReadAddinVersion(stored), "8.0.2.15");
  const std::unique_ptr<SES_ESealInfo> made = MakeSealInfoFromStoredText(stored);
  // The cast gives null if another form was made. The object stays owned by the unique_ptr, so
  // this pointer must not be deleted.
  auto* record = dynamic_cast<SES_ESealInfo1*>(made.get());
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->IsDamaged());
  EXPECT_TRUE(record->IsSealValid);
  EXPECT_EQ(record->DataId, "WLSD&OLD_002");
  EXPECT_EQ(record->DocName, "\xba\xcf\xcd\xac.wps");
  EXPECT_EQ(record->SealESTypeVal, 2);
  EXPECT_EQ(record->UniteName, "Unite");
  // The fixture spells the key in lower case, so this holds only as long as the lookup ignores
  // case.
  EXPECT_EQ(record->KeySerialNumber, "KEY-7") << "\"keysn\" is read as \"KeySN\"";
  EXPECT_DOUBLE_EQ(record->SealWidthCM, 4.2);
  EXPECT_DOUBLE_EQ(record->SealHeightCM, 4.5);
  EXPECT_EQ(record->SealValue, "9f86d081884c7d659a2feaa0c55ad015");
  EXPECT_EQ(record->SealDecryption, 1);
  EXPECT_EQ(record->IsInFrontOfText, 1);
  EXPECT_FLOAT_EQ(record->SealAtomizePower, 30.0f);
  EXPECT_EQ(record->sealTypeEx, 0);
  EXPECT_EQ(record->SealShape, "round");
  EXPECT_EQ(record->SealApplyPersonCert, "SAPC");
  EXPECT_EQ(record->Identifier, 7u);
  EXPECT_EQ(record->SealWidth, 113);
  EXPECT_EQ(record->m_CurrentPage, 3);
  EXPECT_EQ(record->uImageBufferLength, 3u);
  EXPECT_EQ(record->uPagingSealParts, 2u);
  EXPECT_EQ(record->ESKeySignatureInfo[0], 1);
  EXPECT_EQ(record->ESKeySignatureInfo[2], 3);
  // The text gives three bytes, 1 to 3, and the block behind them stays zero.
  EXPECT_EQ(record->ESKeySignatureInfo[3], 0);
  // The certificate bytes stay in their own buffer; the block is opaque and
  // holds what the text gave, no reference.
  EXPECT_EQ(record->ESKeyCertInfo[0], 4);
  EXPECT_EQ(record->ESKeyCertInfo[4], 8);
  EXPECT_EQ(record->ESKeyCertInfo[6], 0);
  EXPECT_EQ(std::string(record->ESKeyCertInfo_CertData.begin(), record->ESKeyCertInfo_CertData.end()), "cert");
  // Form 1 is there for reading: Save returns this fixed text and not a stored record, so its
  // result must not be written into a document.
  EXPECT_EQ(record->Save(), u"not implemented");
}

// Every member the legacy text holds is read under its own key. The members
// the fixture leaves at their defaults get values of their own here, so a
// key the loader misspells shows even where the fixture cannot.
TEST(SealRecordGoldenText, EveryMemberOfTheLegacyTextIsRead) {
  std::string text = ReadFixture("legacy_8_0_2_15.json");
  // Each search text begins with the quote in front of the key. Without it, ShapesInfo would also
  // be found inside InlineShapesInfo and the wrong member would be changed.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\"IsSealValid\":\ttrue", "\"IsSealValid\":\tfalse"},
           {"\"sealTypeEx\":\t0", "\"sealTypeEx\":\t4"},
           {"\"onlineMode\":\t0", "\"onlineMode\":\t5"},
           {"\"InlineShapesInfo\":\t\"\"", "\"InlineShapesInfo\":\t\"I,1\""},
           {"\"ShapesInfo\":\t\"\"", "\"ShapesInfo\":\t\"S,17\""}}) {
    const std::size_t at = text.find(from);
    // A fixture laid out differently, say with a space for the tab, must fail here; otherwise the
    // member would silently keep its default and the test would prove nothing.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  const std::unique_ptr<SES_ESealInfo> made = MakeSealInfoFromStoredText(EncipherForTest(text));
  const auto* record = dynamic_cast<SES_ESealInfo1*>(made.get());
  ASSERT_NE(record, nullptr);
  // Damage also makes a seal invalid. Only with damage ruled out does the false IsSealValid
  // further down show that the key itself was read.
  ASSERT_FALSE(record->IsDamaged());

  // Pointers to members let one loop check all the strings. A string member added to the legacy
  // form needs a row here, as nothing else would notice that it is missing.
  const std::pair<std::string SES_ESealInfo1::*, const char*> texts[] = {
      {&SES_ESealInfo1::DataId, "WLSD&OLD_002"},
      {&SES_ESealInfo1::AppName, "Kingsoft WPS"},
      {&SES_ESealInfo1::DocId, "{11111111-2222-3333-4444-555555555555}"},
      {&SES_ESealInfo1::DocName, "\xba\xcf\xcd\xac.wps"},
      {&SES_ESealInfo1::DocType, "Kingsoft WPS"},
      {&SES_ESealInfo1::AppVersion, "9.1.0 9.1.0"},
      {&SES_ESealInfo1::SealName, "\xb2\xe2\xca\xd4\xd5\xc2"},
      {&SES_ESealInfo1::SealCode, "OLD"},
      {&SES_ESealInfo1::UnitName, "Unit"},
      {&SES_ESealInfo1::UniteName, "Unite"},
      {&SES_ESealInfo1::UnitCode, "UC"},
      {&SES_ESealInfo1::UnitType, "UT"},
      {&SES_ESealInfo1::QyCode, "QY"},
      {&SES_ESealInfo1::LegalPerson, "LP"},
      {&SES_ESealInfo1::LegalCert, "LC"},
      {&SES_ESealInfo1::KeySerialNumber, "KEY-7"},
      {&SES_ESealInfo1::SealTime, "2019-05-06 07:08:09"},
      {&SES_ESealInfo1::ComputerIP, "10.0.0.8"},
      {&SES_ESealInfo1::ComputerMACAddr, "00-16-3E-00-00-02"},
      {&SES_ESealInfo1::SealExt, "EXT"},
      {&SES_ESealInfo1::SealValue, "9f86d081884c7d659a2feaa0c55ad015"},
      {&SES_ESealInfo1::CertSN, "CSN1"},
      {&SES_ESealInfo1::AddinVersion, "8.0.2.15"},
      {&SES_ESealInfo1::SealType, "ST"},
      {&SES_ESealInfo1::SealShape, "round"},
      {&SES_ESealInfo1::SealAuditUnit, "AU"},
      {&SES_ESealInfo1::SealAuditUnitCode, "AUC"},
      {&SES_ESealInfo1::SealAuditDate, "2018-01-01"},
      {&SES_ESealInfo1::SealMakeUnit, "MU"},
      {&SES_ESealInfo1::SealMakeUnitCode, "MUC"},
      {&SES_ESealInfo1::SealMakeDate, "2018-02-02"},
      {&SES_ESealInfo1::SealApplyPerson, "SAP"},
      {&SES_ESealInfo1::SealApplyPersonCert, "SAPC"},
      {&SES_ESealInfo1::XlsSheetName, "NULL"},
      {&SES_ESealInfo1::InlineShapesInfo, "I,1"},
      {&SES_ESealInfo1::ShapesInfo, "S,17"},
  };
  // A std::string is compared with the literal by content, not by address.
  for (const auto& [member, expected] : texts) EXPECT_EQ(record->*member, expected);

  // This table takes 32-bit signed members only. The bool, the unsigned identifier, the
  // floating-point values and the buffers have other types and are checked one by one below.
  const std::pair<std::int32_t SES_ESealInfo1::*, std::int32_t> numbers[] = {
      {&SES_ESealInfo1::SealESTypeVal, 2}, {&SES_ESealInfo1::SealOrder, 2},     {&SES_ESealInfo1::SealDecryption, 1},
      {&SES_ESealInfo1::IsInFrontOfText, 1}, {&SES_ESealInfo1::sealTypeEx, 4},  {&SES_ESealInfo1::onlineMode, 5},
      {&SES_ESealInfo1::SealLeft, 10},     {&SES_ESealInfo1::SealTop, 20},      {&SES_ESealInfo1::SealWidth, 113},
      {&SES_ESealInfo1::SealHeight, 114},  {&SES_ESealInfo1::m_CurrentPage, 3},
  };
  for (const auto& [member, expected] : numbers) EXPECT_EQ(record->*member, expected) << expected;

  EXPECT_FALSE(record->IsSealValid);
  EXPECT_EQ(record->Identifier, 7u);
  EXPECT_FLOAT_EQ(record->SealAtomizePower, 30.0f);
  EXPECT_DOUBLE_EQ(record->SealWidthCM, 4.2);
  EXPECT_DOUBLE_EQ(record->SealHeightCM, 4.5);
  EXPECT_EQ(record->ImageBuffer.size(), 3u);
  EXPECT_EQ(record->PagingSealPartRatio, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(record->ESKeySignatureInfo[0], 1);
  EXPECT_EQ(record->ESKeyCertInfo[0], 4);
  EXPECT_EQ(std::string(record->ESKeyCertInfo_CertData.begin(), record->ESKeyCertInfo_CertData.end()), "cert");
}

}  // namespace
