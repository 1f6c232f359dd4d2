// A new record from the chosen seal, the host's identity texts and the
// settings.
#include <gtest/gtest.h>

#include <limits>

#include <foundation/settings/SealConfig.h>
#include <seal/store/SealInfoStore.h>
#include <seal/store/WriteSealInfo.h>

#include "ThreadAdapterHost.h"

namespace {

// Nearly every text differs from the others, so a value copied into the wrong field shows up in
// the comparisons.
SealDialogInfo ChosenSeal() {
  SealDialogInfo seal;
  seal.SealType = "ST";
  seal.ApprovalCompany = "AC";
  seal.ProduceCompanyName = "PCN";
  seal.ProduceCompanyCode = "PCC";
  seal.ProductDate = "2020-01-01";
  seal.ProductDateCopy = "not this one";
  seal.SealApplyPerson = "SAP";
  seal.SealApplyPersonId = "SAPID";
  seal.SealPicFormat = "png";
  seal.SealName = "Name";
  seal.SealCode = "A1";
  seal.UserCompanyNameChs = "Chs";
  seal.UserCompanyNameEng = "Eng";
  seal.CompanyType = "1";
  seal.SocialCredit = "SC";
  seal.LegalPerson = "LP";
  seal.LegalPersonId = "LPID";
  // Both sizes have fractions that rounding would lift to 41 and 40. The expected 40 and 39 show
  // that the fraction is cut off.
  seal.SealPicWidthMM = 40.9;
  seal.SealPicHeightMM = 39.99;
  seal.CertSerialNumber = "CSN";
  // The explicit length keeps the zero byte and what follows it. Built from the literal alone, the
  // string would end after "ce".
  seal.Cert = std::string("ce\0rt", 5);
  seal.KeySerialNumber = "KSN";
  seal.OnlineMode = 1;
  return seal;
}

class WriteSealInfoTest : public seal_testing::ThreadAdapterTest {};

TEST_F(WriteSealInfoTest, FillsTheNewRecord) {
  StartHost(seal_testing::HostKind::Word);
  OpenDocument("contract.docx");
  COfficeDocAdapter& adapter = Adapter();
  // The settings are read while the record is written, so they must be set before the call.
  GetSealSettings().SetInFrontOfText(1);
  GetSealSettings().SetAtomizePower(30);
  auto earlier = std::make_unique<SES_ESealInfo2>();
  // Number 4 in the active document makes the new record's SealOrder 5.
  earlier->DataId = "WLSD&A1_004";
  GetThreadSealInfoStore().AddSealInfo(std::move(earlier));

  SES_ESealInfo2 record;
  // These two texts are set beforehand to show that WriteSealInfo leaves them alone, while
  // IsSealValid starts false so that the change to true can be seen.
  record.DataId = "kept";
  record.SealTime = "kept";
  record.IsSealValid = false;
  ASSERT_TRUE(WriteSealInfo(ChosenSeal(), record));
  EXPECT_EQ(record.AddinVersion, "8.1.1.6");
  EXPECT_EQ(record.AppName, "Microsoft Word");
  EXPECT_EQ(record.DocType, "Microsoft Word");
  EXPECT_EQ(record.DocName, "contract.docx");
  // A GUID text has 32 hex digits and 4 hyphens, and the braces bring it to 38 characters.
  EXPECT_EQ(record.DocId.size(), 38u) << "a new GUID in braces: " << record.DocId;
  // Each request gives a fresh GUID, so a second one must differ from the one in the record.
  EXPECT_NE(record.DocId, adapter.NewGuidText());
  EXPECT_EQ(record.AppVersion, adapter.GetHostVersionText());
  EXPECT_EQ(record.ComputerIP, adapter.GetComputerIpText());
  EXPECT_EQ(record.ComputerMACAddr, adapter.GetMacAddress());
  EXPECT_EQ(record.ProductDate, "2020-01-01");
  EXPECT_EQ(record.SealApplyPersonId, "SAPID");
  EXPECT_EQ(record.LegalPersonId, "LPID");
  EXPECT_EQ(record.SealPicWidthMM, 40);
  EXPECT_EQ(record.SealPicHeightMM, 39);
  EXPECT_EQ(record.CertSerialNumber, "CSN");
  EXPECT_EQ(record.CertLen, 5) << "every byte of the certificate text, none after";
  EXPECT_EQ(std::string(record.Cert.begin(), record.Cert.end()), std::string("ce\0rt", 5));
  EXPECT_EQ(record.KeySerialNumber, "KSN");
  EXPECT_EQ(record.SealESTypeVal, "mtoken");
  EXPECT_EQ(record.sealTypeEx, 0);
  EXPECT_EQ(record.OnlineMode, 1);
  EXPECT_TRUE(record.InFrontOfText);
  EXPECT_FLOAT_EQ(record.SealAtomizePower, 30.0f);
  EXPECT_TRUE(record.IsSealValid);
  EXPECT_EQ(record.SealOrder, 5);
  EXPECT_EQ(record.XlsSheetName, "NULL");
  EXPECT_EQ(record.DataId, "kept");
  EXPECT_EQ(record.SealTime, "kept");
  // The thread's store is not a member of the fixture and outlives this test, so the entry is
  // dropped here to keep it out of later tests on the same thread.
  GetThreadSealInfoStore().RemoveDocumentSeals();
}

// Converting NaN or a double beyond the range of int to int is undefined in C++, so such sizes
// need a check before the conversion. Both come out as 0.
TEST(WriteSealInfo, PictureSizesNoSealHasGiveZero) {
  seal_testing::OnThreadWithoutHost([] {
    SealDialogInfo seal = ChosenSeal();
    seal.SealPicWidthMM = std::numeric_limits<double>::quiet_NaN();
    seal.SealPicHeightMM = 1e300;
    SES_ESealInfo2 record;
    WriteSealInfo(seal, record);
    EXPECT_EQ(record.SealPicWidthMM, 0);
    EXPECT_EQ(record.SealPicHeightMM, 0);
    EXPECT_EQ(record.AppName, "") << "no host: no host name";
    EXPECT_EQ(record.DocName, "") << "no host: no document";
    // Without a document there are no earlier records, so the numbering starts at 1.
    EXPECT_EQ(record.SealOrder, 1);
  });
}

}  // namespace
