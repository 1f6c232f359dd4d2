#include "seal/verifyflow/SealDocumentDigest.h"

#include <host/adapter/OfficeDocAdapter.h>
#include <host/adapter/SealFieldHash.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>

namespace {

// The digests are hexadecimal: ASCII in either width.
std::string Narrow(const std::u16string& hex) { return std::string(hex.begin(), hex.end()); }

}  // namespace

std::string ComputeSealDocumentDigest(const SES_ESealInfo2& record) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (adapter.IsWordLike()) {
    return Narrow(host_adapter::DigestOfParts({adapter.BuildDocumentFingerprint(), adapter.DigestShapes(record.ShapesInfo),
                                               adapter.DigestInlineShapes(record.InlineShapesInfo),
                                               adapter.DigestSealShapes(record.DataId, 0, 0, 0, 0),
                                               adapter.GetContentText(), adapter.DigestFrameTexts(),
                                               adapter.GetDocumentVariable(), adapter.DigestShapeTexts()}));
  }
  if (adapter.IsSpreadsheetHost()) {
    const std::string& sheet = record.XlsSheetName;
    return Narrow(host_adapter::DigestOfParts(
        {adapter.DigestSheetProperties(sheet), adapter.DigestSheetShapes(sheet, record.ShapesInfo),
         adapter.DigestSheetSealShapes(sheet, record.DataId, record.StampLeft, record.StampTop, record.StampWidth,
                                       record.StampHeight),
         adapter.DigestSheetCells(sheet), adapter.DigestSheetShapeTexts(sheet)}));
  }
  return {};
}

std::string ComputeLegacySealDigest(const SES_ESealInfo1& record) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  std::u16string first;
  std::u16string last;
  if (adapter.IsWordLike()) {
    first = adapter.BuildDocumentFingerprint() + adapter.DigestShapes(record.ShapesInfo) +
            adapter.DigestInlineShapes(record.InlineShapesInfo) +
            adapter.DigestSealShapes(record.DataId, record.SealLeft, record.SealTop, record.SealWidth,
                                     record.SealHeight) +
            adapter.GetContentText() + adapter.DigestFrameTexts() + adapter.GetDocumentVariable();
    last = adapter.DigestShapeTexts();
  } else if (adapter.IsSpreadsheetHost()) {
    const std::string& sheet = record.XlsSheetName;
    first = adapter.DigestSheetProperties(sheet) + adapter.DigestSheetShapes(sheet, record.ShapesInfo) +
            adapter.DigestSheetSealShapes(sheet, record.DataId, record.SealLeft, record.SealTop, record.SealWidth,
                                          record.SealHeight) +
            adapter.DigestSheetCells(sheet);
    last = adapter.DigestSheetShapeTexts(sheet);
  } else {
    return {};
  }
  const std::u16string h1 = COfficeDocAdapter::HashText(first);
  const std::u16string h2 = COfficeDocAdapter::HashText(h1 + last);
  return Narrow(COfficeDocAdapter::HashText(h2 + COfficeDocAdapter::HashSealRecordFields(record)));
}

std::string CSealOperationController::ComputeLegacyDigest(const SES_ESealInfo1& record) {
  return ComputeLegacySealDigest(record);
}
