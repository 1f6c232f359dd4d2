// A batch's digests read the record-independent parts once; they must be
// the very digests the adapter's parts give one record at a time, or every
// stored seal would verify invalid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SealedDocumentFixture.h"
#include "foundation/crypto/MD5Checksum.h"
#include "foundation/text/StringUtility.h"
#include "host/adapter/FullDigest.h"
#include "host/adapter/SealFieldHash.h"
#include "seal/store/SealInfoStore.h"
#include "seal/verifyflow/SealDocumentDigest.h"

namespace {

using verifyflow_testing::HostKind;
using verifyflow_testing::SealedDocumentTest;
using verifyflow_testing::SealRequest;

std::string Narrow(const std::u16string& hex) { return std::string(hex.begin(), hex.end()); }

// The digests straight from the adapter's parts, in their order: the full
// one's earlier form as the MD5 of all the parts' text (the sheet's numbers
// read back exactly) in one conversion; its current form as the MD5 of each
// part's UTF-8 with its end byte, the sheet's cells as their entries.
SealDocumentDigests AdapterDigests(const SES_ESealInfo2& record) {
  COfficeDocAdapter& a = GetThreadDocContext();
  std::vector<std::u16string> parts;
  host_adapter::FullCellTexts cells;
  if (a.IsWordLike()) {
    parts = {a.BuildDocumentFingerprint(), a.DigestShapes(record.ShapesInfo), a.DigestInlineShapes(record.InlineShapesInfo),
             a.DigestSealShapes(record.DataId, 0, 0, 0, 0), a.GetContentText(), a.DigestFrameTexts(),
             a.GetDocumentVariable(GetThreadSealInfoStore().GetCurrentSealInfo()), a.DigestShapeTexts()};
  } else {
    const std::string& sheet = record.XlsSheetName;
    parts = {a.DigestSheetProperties(sheet), a.DigestSheetShapes(sheet, record.ShapesInfo),
             a.DigestSheetSealShapes(sheet, record.DataId, record.StampLeft, record.StampTop, record.StampWidth,
                                     record.StampHeight),
             a.DigestSheetCells(sheet, &cells), a.DigestSheetShapeTexts(sheet)};
  }
  std::u16string all;
  std::string current;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool sheetCells = !a.IsWordLike() && i == 3;
    all += sheetCells ? cells.earlier : parts[i];
    current += sheetCells ? cells.current : GetStringUtility().WideToMultiByte(CP_UTF8, parts[i]);
    current += '\xFF';
  }
  return {Narrow(host_adapter::DigestOfParts(parts)), "2:" + Narrow(Md5HexOfBuffer(current.data(), current.size())),
          Narrow(COfficeDocAdapter::HashText(all))};
}

class DigestSessionTest : public SealedDocumentTest, public ::testing::WithParamInterface<HostKind> {};

TEST_P(DigestSessionTest, GivesTheAdaptersDigestForEveryRecordOfTheBatch) {
  const bool wordLike = GetParam() == HostKind::Word || GetParam() == HostKind::WpsWriter;
  if (wordLike) {
    OpenDocument(GetParam());
    ProtectionState state;
    Adapter().UnprotectDocument(-1, state, false);
    auto box = Document()->GetShapes()->AddTextboxAt(1, 10, 20, 100, 50);
    box->PutName(u"TB");
    box->GetTextFrame()->GetTextRange()->PutText(u"用户文字");
    Document()->GetShapes()->AddTextboxAt(1, 30, 40, 80, 20);  // keeps the host's own name
    Stamp(SealRequest("A1"));
    Stamp(SealRequest("A1").Order(100).Pieces({0.5f, 0.5f}, 3));
    Stamp(SealRequest("A1").Order(1000));
    TamperWithBody(u"Q");  // records that no longer match give their digests too
  } else {
    OpenWorkbook(GetParam());
    Stamp(SealRequest("A1").OnSheet("Sheet2"));
    Stamp(SealRequest("A1").OnSheet("Sheet3"));
    Stamp(SealRequest("A1").OnSheet("Sheet2").Order(100));
    TypeIntoSheet(u"Sheet1", u"changed");
  }
  std::vector<SES_ESealInfo*> records;
  GetThreadSealInfoStore().CollectDocumentSeals(records);
  ASSERT_EQ(3u, records.size());
  CDocumentDigestSession session;
  for (int round = 0; round < 2; ++round) {
    for (SES_ESealInfo* record : records) {
      const auto& current = dynamic_cast<const SES_ESealInfo2&>(*record);
      SCOPED_TRACE(record->DataId);
      const SealDocumentDigests expected = AdapterDigests(current);
      const SealDocumentDigests batch = session.Digest(current);
      EXPECT_EQ(expected.digest, batch.digest);
      EXPECT_EQ(expected.fullDigest, batch.fullDigest);
      EXPECT_EQ(expected.earlierFullDigest, batch.earlierFullDigest);
      // The user's text box holds Chinese: the full digest reads its second halves.
      if (wordLike) {
        EXPECT_NE(batch.digest, batch.earlierFullDigest);
      }
      const SealDocumentDigests one = ComputeSealDocumentDigests(current);
      EXPECT_EQ(expected.digest, one.digest);
      EXPECT_EQ(expected.fullDigest, one.fullDigest);
      EXPECT_EQ(expected.earlierFullDigest, one.earlierFullDigest);
      EXPECT_EQ(expected.digest, ComputeSealDocumentDigest(current));
    }
    session.ForgetShapes();
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, DigestSessionTest,
                         ::testing::Values(HostKind::Word, HostKind::WpsWriter, HostKind::Excel, HostKind::Et));

}  // namespace
