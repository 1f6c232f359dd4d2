#include "SealPlacement.h"

#include <windows.h>

#include <cmath>
#include <memory>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <atlimage/CImage.h>
#include <winsim/machine.h>

#include "foundation/codec/Base64.h"
#include "foundation/codec/CacheFilePath.h"
#include "foundation/codec/Units.h"
#include "foundation/crypto/AesEcb.h"
#include "foundation/crypto/CipherKeySettings.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/text/StringUtility.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "seal/controller/SealOperationController.h"
#include "seal/names/SealObjectName.h"
#include "seal/store/SealInfoStore.h"
#include "seal/store/WriteSealInfo.h"
#include "seal/verifyflow/SealDocumentDigest.h"
#include "ui/image/WLImageUtility.h"

namespace verifyflow_testing {

namespace {

template <class T>
using Ptr = winsim::com::Ptr<T>;

void Require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

std::string ReadHostFile(const std::u16string& windowsPath) {
  std::ifstream in(winsim::ToHostPath(windowsPath), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Ptr<Word::_Document> Document() { return GetThreadDocContext().GetWordApplication()->GetActiveDocument(); }

Ptr<Excel::_Worksheet> Sheet(const std::string& name) {
  return GetThreadDocContext().FindWorksheetByName(GetStringUtility().StringToWide(name, CP_ACP));
}

VARIANT Float(float value) {
  VARIANT v{};
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

// The record's picture size in points, as the seal picture is placed.
float PicturePoints(std::int32_t millimetres, bool vertical) {
  return static_cast<float>(vertical ? PixelsToPointsY(CmToPixelsY(millimetres) / 10.0)
                                     : PixelsToPointsX(CmToPixelsX(millimetres) / 10.0));
}

}  // namespace

std::string SealPng() {
  // 120 x 120: white, with a red ring the invalid mark is drawn over.
  CImage image;
  image.Create(120, -120, 32, CImage::createAlphaChannel);
  for (int y = 0; y < 120; ++y) {
    auto* row = static_cast<BYTE*>(image.GetBits()) + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (int x = 0; x < 120; ++x) {
      const double r = std::hypot(x - 59.5, y - 59.5);
      const bool ring = r > 44 && r < 56;
      BYTE* px = row + x * 4;
      px[0] = ring ? 0x20 : 0xFF;
      px[1] = ring ? 0x20 : 0xFF;
      px[2] = 0xFF;
      px[3] = 0xFF;
    }
  }
  const std::u16string path = MakeCacheFilePath(GetAppEnvironment().GetCacheFolder()) + u".png";
  Require(SUCCEEDED(image.Save(path.c_str())), "the seal picture could not be saved");
  const std::string bytes = ReadHostFile(path);
  DeleteFileW(path.c_str());
  return bytes;
}

std::u16string SaveSealPicture(const SES_ESealInfo& record) {
  std::unique_ptr<CImage> rendered;
  Require(GetThreadSealController().RenderRecordPicture(record, rendered), "the record picture does not render");
  const std::u16string path = MakeCacheFilePath(GetAppEnvironment().GetCacheFolder()) + u".png";
  Require(SUCCEEDED(rendered->Save(path.c_str())), "the rendered picture could not be saved");
  return path;
}

namespace {

void PlaceWordPictures(SES_ESealInfo2& record, const SealRequest& request) {
  CSealOperationController& controller = GetThreadSealController();
  const float width = PicturePoints(record.SealPicWidthMM, false);
  const float height = PicturePoints(record.SealPicHeightMM, true);
  const auto shapes = Document()->GetShapes();
  auto place = [&](const std::u16string& file, std::int32_t part, float pieceWidth, float left, float top) {
    const std::u16string name = FormatSealObjectNameWide(kSealPictureTag, record.SealCode, record.SealOrder, part);
    auto shape = shapes->AddPictureFrom(file, Float(0), Float(0), Float(pieceWidth), Float(height));
    controller.SetUpWordPictureShape(shape.Get(), name, pieceWidth, height);
    shape->ZOrderOf(4);
    shape->PutLeft(left);
    shape->PutTop(top);
    if (part <= 0) {
      record.StampLeft = static_cast<std::int32_t>(shape->GetLeft());
      record.StampTop = static_cast<std::int32_t>(shape->GetTop());
      record.StampWidth = static_cast<std::int32_t>(shape->GetWidth());
      record.StampHeight = static_cast<std::int32_t>(shape->GetHeight());
    }
    GetThreadDocContext().SetDocStateValue(GetStringUtility().WideToMultiByte(CP_ACP, name), request.page);
    DeleteFileW(file.c_str());
  };
  const float left = 60.0f + 40.0f * static_cast<float>(record.SealOrder % 10);
  if (request.pieces.empty()) {
    place(SaveSealPicture(record), -1, width, left, 200.0f);
    record.CurrentPage = request.page;
    return;
  }
  record.SetPagingSealRatios(request.pieces);
  std::unique_ptr<CImage> rendered;
  Require(controller.RenderRecordPicture(record, rendered), "the record picture does not render");
  std::vector<ImagePiece> cuts;
  float at = 0.0f;
  for (const float ratio : request.pieces) {
    cuts.push_back(ImagePiece{at, 0.0f, ratio, 0.0f});
    at += ratio;
  }
  std::vector<std::unique_ptr<CImage>> images;
  Require(GetImageUtility().CutImageByRatios(*rendered, cuts, images), "the pieces cannot be cut");
  for (std::int32_t part = 0; part < request.piecePages; ++part) {
    const float ratio = request.pieces[static_cast<std::size_t>(part) % request.pieces.size()];
    const std::u16string file = MakeCacheFilePath(GetAppEnvironment().GetCacheFolder()) + u".png";
    Require(SUCCEEDED(images[static_cast<std::size_t>(part) % images.size()]->Save(file.c_str())), "a piece could not be saved");
    place(file, part, width * ratio, 500.0f, 100.0f + 10.0f * static_cast<float>(part));
  }
  record.CurrentPage = request.piecePages;
}

void PlaceSheetPicture(SES_ESealInfo2& record, const SealRequest& request) {
  const auto sheet = Sheet(request.sheet);
  Require(static_cast<bool>(sheet), "no such sheet");
  const float width = PicturePoints(record.SealPicWidthMM, false);
  const float height = PicturePoints(record.SealPicHeightMM, true);
  const float left = 48.0f + 20.0f * static_cast<float>(record.SealOrder % 10);
  const float top = 30.0f;
  const std::u16string file = SaveSealPicture(record);
  auto shape = sheet->GetShapes()->DoAddPicture(file, 0, -1, left, top, width, height);
  DeleteFileW(file.c_str());
  GetThreadSealController().SetUpSheetPictureShape(
      shape.Get(), FormatSealObjectNameWide(kSealPictureTag, record.SealCode, record.SealOrder, -1), width, height);
  record.XlsSheetName = request.sheet;
  record.StampLeft = static_cast<std::int32_t>(left);
  record.StampTop = static_cast<std::int32_t>(top);
  record.StampWidth = static_cast<std::int32_t>(width);
  record.StampHeight = static_cast<std::int32_t>(height);
}

}  // namespace

SES_ESealInfo2* PlaceSeal(const SealRequest& request) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  ProtectionState unlocked;
  adapter.UnprotectDocument(-1, unlocked, false);
  CSealInfoStore& store = GetThreadSealInfoStore();
  SES_ESealInfo2* record = store.CreateSealInfo();
  SealDialogInfo chosen;
  chosen.SealName = "Test seal " + request.code;
  chosen.SealCode = request.code;
  chosen.SealType = "1";
  chosen.SealPicFormat = "png";
  chosen.SealPicWidthMM = 40.0;
  chosen.SealPicHeightMM = 40.0;
  chosen.KeySerialNumber = "KSN-0001";
  chosen.CertSerialNumber = "CSN-0001";
  chosen.Cert = "MIIB-test-certificate";
  chosen.OnlineMode = request.onlineMode;
  chosen.UserCompanyNameChs = "Vantrel";
  chosen.ApprovalCompany = "Approver";
  chosen.ProductDate = "2026-01-01";
  WriteSealInfo(chosen, *record);
  record->SealESTypeVal = request.sealType;
  if (request.order > 0) record->SealOrder = request.order;
  const std::string png = SealPng();
  record->ImageBuffer.assign(png.begin(), png.end());
  record->uImageBufferLength = static_cast<std::uint32_t>(png.size());
  record->DataId = FormatDataShapeName(record->SealCode, record->SealOrder);
  record->sealTypeEx = request.pieces.empty() ? 1 : 2;

  if (adapter.IsWordLike()) {
    PlaceWordPictures(*record, request);
    record->InlineShapesInfo = adapter.GetInlineShapesInfo();
  } else {
    PlaceSheetPicture(*record, request);
  }
  record->ShapesInfo = adapter.GetShapesInfo();
  const SealDocumentDigests digests = ComputeSealDocumentDigests(*record);
  record->DocDigest = digests.digest;
  // A seal of an earlier release has no full digest, or its earlier form.
  if (request.fullDigest == SealRequest::FullDigest::Current) record->DocDigestFull = digests.fullDigest;
  if (request.fullDigest == SealRequest::FullDigest::Earlier) record->DocDigestFull = digests.earlierFullDigest;
  const CAesEcbEncryptor cipher(record->DocDigest, GetCipherKeySettings().GetDigestKey());
  record->EncryptedDigest = Base64EncodeBytes(cipher.GetData(), cipher.GetLength(), 0);
  // Verification never reads the signature; a stamp's real one comes from
  // the dialog library.
  record->SetSignData("r|s", 3);
  record->Timestamp = "TS";
  record->SealTime = "2026-12-17 09:00:00";

  const std::u16string dataName =
      GetStringUtility().StringToWide(request.pieces.empty() && adapter.IsWordLike() ? record->DataId
                                                                                  : record->DataId + "_000",
                                      CP_ACP);
  if (adapter.IsWordLike()) {
    auto box = Document()->GetShapes()->AddTextboxAt(1, 0.0f, 0.0f, 1.0f, 1.0f);
    box->PutName(dataName);
    box->GetTextFrame()->GetTextRange()->PutText(record->Save());
    box->PutVisible(0);
  } else {
    auto box = Sheet(request.sheet)->GetShapes()->DoAddTextbox(1, 0, 0, 1, 1);
    box->PutName(dataName);
    box->PutAlternativeText(record->Save());
    box->PutVisible(0);
  }
  store.AddCurrentSealInfo();
  store.ReleaseCurrentSealInfo();

  if (adapter.IsWordLike()) {
    Require(adapter.ProtectDocument(-1), "the document could not be protected");
  } else {
    adapter.ReprotectDocument(-1, unlocked);
    Require(adapter.ProtectWorksheet(Sheet(request.sheet).Get()), "the sheet could not be protected");
  }
  return record;
}


}  // namespace verifyflow_testing
