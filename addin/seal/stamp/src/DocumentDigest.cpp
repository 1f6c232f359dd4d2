// The document digest a seal record carries: MD5 over the adapter's digest
// parts, in a fixed order, with nothing between parts.
#include <algorithm>

#include <foundation/crypto/MD5Checksum.h>
#include <foundation/text/StringUtility.h>
#include <seal/record/SealInfo.h>

#include "seal/controller/SealOperationController.h"
#include "seal/stamp/StampDocument.h"

namespace {

// Each part goes in as ANSI text, but only as many bytes as it has UTF-16
// code units: the digests of every sealed document were taken that way, so
// a Chinese text contributes half of its bytes.
void Feed(CMD5Checksum& md5, const std::u16string& part) {
  const std::string ansi = GetStringUtility().WideToMultiByte(CP_ACP, part);
  md5.Update(ansi.data(), std::min(part.size(), ansi.size()));
}

template <class Record>
const Record* As(const SES_ESealInfo& record) {
  return dynamic_cast<const Record*>(&record);
}

}  // namespace

std::string CSealOperationController::ComputeDocumentDigest(const SES_ESealInfo& record) {
  ISealStampDocument* document = GetThreadStampDocument();
  if (document == nullptr) return {};
  const auto* current = As<SES_ESealInfo2>(record);
  const std::string shapesInfo = current != nullptr ? current->ShapesInfo : std::string();
  CMD5Checksum md5;
  if (document->IsWordLike()) {
    const std::string inlineShapesInfo = current != nullptr ? current->InlineShapesInfo : std::string();
    Feed(md5, document->BuildDocumentFingerprint());
    Feed(md5, document->DigestShapes(shapesInfo));
    Feed(md5, document->DigestInlineShapes(inlineShapesInfo));
    Feed(md5, document->DigestSealShapes(record.DataId));
    Feed(md5, document->GetContentText());
    Feed(md5, document->DigestFrameTexts());
    Feed(md5, document->GetDocumentVariable());
    Feed(md5, document->DigestShapeTexts());
  } else if (document->IsSpreadsheetHost()) {
    const std::string& sheet = record.XlsSheetName;
    Feed(md5, document->DigestSheetProperties(sheet));
    Feed(md5, document->DigestSheetShapes(sheet, shapesInfo));
    if (current != nullptr) {
      Feed(md5, document->DigestSheetSealShapes(sheet, record.DataId, current->StampLeft, current->StampTop,
                                                current->StampWidth, current->StampHeight));
    } else {
      Feed(md5, document->DigestSheetSealShapes(sheet, record.DataId, 0, 0, 0, 0));
    }
    Feed(md5, document->DigestSheetCells(sheet));
    Feed(md5, document->DigestSheetShapeTexts(sheet));
  } else {
    return {};
  }
  return GetStringUtility().WideToMultiByte(CP_ACP, md5.Final());
}
