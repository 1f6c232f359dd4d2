#include "seal/verifyflow/SealDocumentDigest.h"

#include <foundation/crypto/MD5Checksum.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/DigestPartText.h>
#include <host/adapter/FullDigest.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <host/adapter/SealFieldHash.h>
#include <seal/controller/SealOperationController.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>

namespace {

// The digests are hexadecimal: ASCII in either width.
std::string Narrow(const std::u16string& hex) { return std::string(hex.begin(), hex.end()); }

SealDocumentDigests Digests(std::string digest, host_adapter::FullDigest& full) {
  return {std::move(digest), kFullDigestFormTwo + full.CurrentForm(), full.EarlierForm()};
}

}  // namespace

std::string ComputeSealDocumentDigest(const SES_ESealInfo2& record) {
  return CDocumentDigestSession().Digest(record).digest;
}

SealDocumentDigests ComputeSealDocumentDigests(const SES_ESealInfo2& record) {
  return CDocumentDigestSession().Digest(record);
}

std::string CSealOperationController::ComputeDocumentDigest(const SES_ESealInfo2& record) {
  return ComputeSealDocumentDigest(record);
}

CDocumentDigestSession::CDocumentDigestSession() : adapter_(GetThreadDocContext()) {}

SealDocumentDigests CDocumentDigestSession::Digest(const SES_ESealInfo2& record) {
  COfficeDocAdapter& adapter = adapter_;
  if (adapter.IsWordLike()) {
    if (!fingerprint_) {
      // Part 1 comes first: the digest's state after it serves every record.
      fingerprint_.emplace();
      fullFingerprint_.emplace();
      adapter.FeedDocumentFingerprint(*fingerprint_, &*fullFingerprint_);
      // The variable part is named after the record being stamped; none
      // during verification.
      const SES_ESealInfo* current = GetThreadSealInfoStore().GetCurrentSealInfo();
      wordTexts_ = std::vector<std::u16string>{adapter.DigestFrameTexts(), adapter.GetDocumentVariable(current),
                                               adapter.DigestShapeTexts()};
    }
    std::u16string shapes;
    std::u16string sealShapes;
    if (adapter.IsVersion12()) {
      // Version 12 reads a protected document's shapes only unlocked, which
      // the adapter does around each of its reads.
      shapes = adapter.DigestShapes(record.ShapesInfo);
      sealShapes = adapter.DigestSealShapes(record.DataId, 0, 0, 0, 0);
    } else {
      const WordShapes& all = ReadWordShapes();
      std::vector<ShapeInfoEntry> stored;
      host_adapter::ParseShapesInfoText(record.ShapesInfo, stored);
      shapes = host_adapter::CompareShapeNamesAndTexts(stored, all.userShapes);
      sealShapes =
          host_adapter::CollectSealPictureNames(all.names, GetStringUtility().StringToWide(record.DataId, CP_ACP));
    }
    CMD5Checksum md5 = *fingerprint_;
    host_adapter::FullDigest full = *fullFingerprint_;
    host_adapter::FeedDigestPart(md5, shapes, &full);
    host_adapter::FeedDigestPart(md5, adapter.DigestInlineShapes(record.InlineShapesInfo), &full);
    host_adapter::FeedDigestPart(md5, sealShapes, &full);
    // The main text is streamed from the host for each record rather than
    // held: it is the whole document, and converting it costs what reading
    // it again does. Both digests take each chunk as it passes.
    adapter.FeedContentText(md5, &full);
    for (const std::u16string& part : wordTexts_) host_adapter::FeedDigestPart(md5, part, &full);
    return Digests(Narrow(md5.Final()), full);
  }
  if (adapter.IsSpreadsheetHost()) {
    const std::string& sheet = record.XlsSheetName;
    auto found = sheetParts_.find(sheet);
    if (found == sheetParts_.end()) {
      SheetParts parts;
      parts.properties = adapter.DigestSheetProperties(sheet);
      parts.cells = adapter.DigestSheetCells(sheet, &parts.fullCells);
      parts.shapeTexts = adapter.DigestSheetShapeTexts(sheet);
      found = sheetParts_.emplace(sheet, std::move(parts)).first;
    }
    const SheetParts& fixed = found->second;
    const std::u16string shapes = adapter.DigestSheetShapes(sheet, record.ShapesInfo);
    const std::u16string sealShapes = adapter.DigestSheetSealShapes(
        sheet, record.DataId, record.StampLeft, record.StampTop, record.StampWidth, record.StampHeight);
    host_adapter::FullDigest full;
    for (const std::u16string* part : {&fixed.properties, &shapes, &sealShapes}) full.AddPart(*part);
    full.AddPart(fixed.fullCells.earlier, fixed.fullCells.current);
    full.AddPart(fixed.shapeTexts);
    return Digests(
        Narrow(host_adapter::DigestOfParts({fixed.properties, shapes, sealShapes, fixed.cells, fixed.shapeTexts})),
        full);
  }
  return {};
}

const CDocumentDigestSession::WordShapes& CDocumentDigestSession::ReadWordShapes() {
  if (wordShapes_) return *wordShapes_;
  WordShapes read;
  const auto shapes = adapter_.GetWordApplication()->GetActiveDocument()->GetShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    const auto shape = shapes->GetItem(i);
    ShapeInfoEntry entry;
    entry.name = shape->GetName();
    read.names.push_back(entry.name);
    if (entry.name.empty()) entry.name = host_adapter::kUnnamedShape;
    if (IsSealObjectName(entry.name, kSealPictureName) || IsSealObjectName(entry.name, kSealDataName)) continue;
    entry.type = shape->GetType();
    entry.alternativeText = shape->GetAlternativeText();
    read.userShapes.push_back(std::move(entry));
  }
  return wordShapes_.emplace(std::move(read));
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
            adapter.GetContentText() + adapter.DigestFrameTexts() +
            adapter.GetDocumentVariable(GetThreadSealInfoStore().GetCurrentSealInfo());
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
