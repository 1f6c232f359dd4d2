#include "SealedDocumentFixture.h"

#include <openssl/evp.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include <atlimage/CImage.h>
#include <winsim/machine.h>
#include <winsim/module_testing.h>

#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "foundation/codec/Base64.h"
#include "foundation/codec/FileHelpers.h"
#include "foundation/codec/Units.h"
#include "foundation/crypto/AesEcb.h"
#include "foundation/crypto/CipherKeySettings.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/text/StringUtility.h"
#include "office_test_support.h"
#include "seal/adapter/SealDocumentAdapter.h"
#include "seal/controller/SealOperationController.h"
#include "seal/names/SealObjectName.h"
#include "seal/store/SealInfoStore.h"
#include "seal/store/WriteSealInfo.h"
#include "seal/verifyflow/SealDocumentDigest.h"
#include "ui/image/WLImageUtility.h"
#include "ui/resources/PngImageLoader.h"

namespace verifyflow_testing {

namespace office_test = winsim::office::test;

namespace {

// Three pages of text, the first with Chinese text as users write it.
constexpr char kBody[] =
    "<w:p><w:r><w:t>合同正文 first page</w:t></w:r></w:p>"
    "<w:p><w:r><w:br w:type=\"page\"/><w:t>Second page</w:t></w:r></w:p>"
    "<w:p><w:r><w:br w:type=\"page\"/><w:t>Third page</w:t></w:r></w:p>";

std::u16string ExecutableOf(HostKind kind) {
  switch (kind) {
    case HostKind::Word:
      return u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE";
    case HostKind::WpsWriter:
      return u"C:\\Kingsoft\\WPS Office\\office6\\wps.exe";
    case HostKind::Excel:
      return u"C:\\Program Files\\Microsoft Office\\Office16\\EXCEL.EXE";
    case HostKind::Et:
      return u"C:\\Kingsoft\\WPS Office\\office6\\et.exe";
  }
  return {};
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

// The first object of the dump (depth first) named `name` with a picture.
const Json::Value* FindPicture(const Json::Value& node, const std::string& name) {
  if (node.isObject()) {
    if (node.isMember("name") && node["name"].isString() && node["name"].asString() == name &&
        node.isMember("picture"))
      return &node["picture"];
    for (const auto& key : node.getMemberNames()) {
      if (const Json::Value* found = FindPicture(node[key], name)) return found;
    }
  } else if (node.isArray()) {
    for (const auto& element : node) {
      if (const Json::Value* found = FindPicture(element, name)) return found;
    }
  }
  return nullptr;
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
  EXPECT_EQ(S_OK, image.Save(path.c_str()));
  const std::string bytes = office_test::ReadBytes(winsim::ToHostPath(path));
  DeleteFileW(path.c_str());
  return bytes;
}

void SealedDocumentTest::SetUp() {
  dialoglib::testing::InstallDialogLibrary();
  dialoglib::testing::WriteAnswersText("{}");
  ASSERT_EQ(0, GetUILayer().InitUILayer());
  dialoglib::testing::ClearCalls();
}

void SealedDocumentTest::TearDown() {
  BindThreadSealDocumentAdapter(nullptr);
  host_.reset();
  winsim::testing::SetMainModulePath(std::nullopt);
  winsim::office::testing::ClearFaults();
}

COfficeDocAdapter& SealedDocumentTest::Adapter() { return GetThreadDocContext(); }

void SealedDocumentTest::StartHost(HostKind kind) {
  winsim::testing::SetMainModulePath(ExecutableOf(kind));
  host_ = winsim::office::testing::CreateHost(kind, u"16.0", false);
  ASSERT_TRUE(Adapter().AttachHost(host_->Model().Application()));
  BindThreadSealDocumentAdapter(&Adapter());
  // The invalid-seal mark lies in "Resources" beside the module.
  const std::u16string mark = ui::ResolveImageFilePath(u"seal_invalid.png");
  ASSERT_FALSE(mark.empty());
  const std::filesystem::path target = winsim::ToHostPath(mark);
  if (!std::filesystem::exists(target)) {
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::filesystem::path(WINSIM_RESOURCES_DIR) / "seal_invalid.png", target);
  }
}

void SealedDocumentTest::OpenDocument(HostKind kind) {
  StartHost(kind);
  ASSERT_EQ(S_OK, Model().Open(office_test::WriteDocx("sealed.docx", kBody)));
}

void SealedDocumentTest::OpenWorkbook(HostKind kind) {
  StartHost(kind);
  const auto folder = office_test::TempPath("workbook");
  std::filesystem::create_directories(folder);
  const std::string command = std::string(WINSIM_PYTHON) + " '" + WINSIM_VERIFYFLOW_FIXTURES + "/make_workbook.py' '" +
                              folder.string() + "'";
  ASSERT_EQ(0, std::system(command.c_str()));
  ASSERT_EQ(S_OK, Model().Open(folder / "sealed.xlsx"));
}

std::u16string SealedDocumentTest::SavePicture(const SES_ESealInfo& record) {
  std::unique_ptr<CImage> rendered;
  EXPECT_TRUE(GetThreadSealController().RenderRecordPicture(record, rendered));
  const std::u16string path = MakeCacheFilePath(GetAppEnvironment().GetCacheFolder()) + u".png";
  EXPECT_EQ(S_OK, rendered->Save(path.c_str()));
  return path;
}

void SealedDocumentTest::PlaceWordPictures(SES_ESealInfo2& record, const SealSpec& spec) {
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
    Adapter().SetDocStateValue(GetStringUtility().WideToMultiByte(CP_ACP, name), spec.page);
    DeleteFileW(file.c_str());
  };
  const float left = 60.0f + 40.0f * static_cast<float>(record.SealOrder % 10);
  if (spec.pieces.empty()) {
    place(SavePicture(record), -1, width, left, 200.0f);
    record.CurrentPage = spec.page;
    return;
  }
  record.SetPagingSealRatios(spec.pieces);
  std::unique_ptr<CImage> rendered;
  ASSERT_TRUE(controller.RenderRecordPicture(record, rendered));
  std::vector<ImagePiece> cuts;
  float at = 0.0f;
  for (const float ratio : spec.pieces) {
    cuts.push_back(ImagePiece{at, 0.0f, ratio, 0.0f});
    at += ratio;
  }
  std::vector<std::unique_ptr<CImage>> images;
  ASSERT_TRUE(GetImageUtility().CutImageByRatios(*rendered, cuts, images));
  for (std::int32_t part = 0; part < spec.piecePages; ++part) {
    const float ratio = spec.pieces[static_cast<std::size_t>(part) % spec.pieces.size()];
    const std::u16string file = MakeCacheFilePath(GetAppEnvironment().GetCacheFolder()) + u".png";
    ASSERT_EQ(S_OK, images[static_cast<std::size_t>(part) % images.size()]->Save(file.c_str()));
    place(file, part, width * ratio, 500.0f, 100.0f + 10.0f * static_cast<float>(part));
  }
  record.CurrentPage = spec.piecePages;
}

void SealedDocumentTest::PlaceSheetPicture(SES_ESealInfo2& record, const SealSpec& spec) {
  const auto sheet = Sheet(GetStringUtility().StringToWide(spec.sheet, CP_ACP));
  ASSERT_TRUE(sheet);
  const float width = PicturePoints(record.SealPicWidthMM, false);
  const float height = PicturePoints(record.SealPicHeightMM, true);
  const float left = 48.0f + 20.0f * static_cast<float>(record.SealOrder % 10);
  const float top = 30.0f;
  const std::u16string file = SavePicture(record);
  auto shape = sheet->GetShapes()->DoAddPicture(file, 0, -1, left, top, width, height);
  DeleteFileW(file.c_str());
  GetThreadSealController().SetUpSheetPictureShape(
      shape.Get(), FormatSealObjectNameWide(kSealPictureTag, record.SealCode, record.SealOrder, -1), width, height);
  record.XlsSheetName = spec.sheet;
  record.StampLeft = static_cast<std::int32_t>(left);
  record.StampTop = static_cast<std::int32_t>(top);
  record.StampWidth = static_cast<std::int32_t>(width);
  record.StampHeight = static_cast<std::int32_t>(height);
}

SES_ESealInfo2* SealedDocumentTest::Stamp(const SealSpec& spec) {
  COfficeDocAdapter& adapter = Adapter();
  ProtectionState unlocked;
  adapter.UnprotectDocument(-1, unlocked, false);
  CSealInfoStore& store = GetThreadSealInfoStore();
  SES_ESealInfo2* record = store.CreateSealInfo();
  SealDialogInfo chosen;
  chosen.SealName = "Test seal " + spec.code;
  chosen.SealCode = spec.code;
  chosen.SealType = "1";
  chosen.SealPicFormat = "png";
  chosen.SealPicWidthMM = 40.0;
  chosen.SealPicHeightMM = 40.0;
  chosen.KeySerialNumber = "KSN-0001";
  chosen.CertSerialNumber = "CSN-0001";
  chosen.Cert = "MIIB-test-certificate";
  chosen.OnlineMode = spec.onlineMode;
  chosen.UserCompanyNameChs = "Vantrel";
  chosen.ApprovalCompany = "Approver";
  chosen.ProductDate = "2026-01-01";
  WriteSealInfo(chosen, *record);
  record->SealESTypeVal = spec.sealType;
  if (spec.order > 0) record->SealOrder = spec.order;
  const std::string png = SealPng();
  record->ImageBuffer.assign(png.begin(), png.end());
  record->uImageBufferLength = static_cast<std::uint32_t>(png.size());
  record->DataId = FormatDataShapeName(record->SealCode, record->SealOrder);
  record->sealTypeEx = spec.pieces.empty() ? 1 : 2;

  if (adapter.IsWordLike()) {
    PlaceWordPictures(*record, spec);
    record->InlineShapesInfo = adapter.GetInlineShapesInfo();
  } else {
    PlaceSheetPicture(*record, spec);
  }
  record->ShapesInfo = adapter.GetShapesInfo();
  record->DocDigest = ComputeSealDocumentDigest(*record);
  const CAesEcbEncryptor cipher(record->DocDigest, GetCipherKeySettings().GetDigestKey());
  record->EncryptedDigest = Base64EncodeBytes(cipher.GetData(), cipher.GetLength(), 0);
  // Verification never reads the signature; a stamp's real one comes from
  // the dialog library.
  record->SetSignData("r|s", 3);
  record->Timestamp = "TS";
  record->SealTime = "2026-12-17 09:00:00";

  const std::u16string dataName =
      GetStringUtility().StringToWide(spec.pieces.empty() && adapter.IsWordLike() ? record->DataId
                                                                                  : record->DataId + "_000",
                                      CP_ACP);
  if (adapter.IsWordLike()) {
    auto box = Document()->GetShapes()->AddTextboxAt(1, 0.0f, 0.0f, 1.0f, 1.0f);
    box->PutName(dataName);
    box->GetTextFrame()->GetTextRange()->PutText(record->Save());
    box->PutVisible(0);
  } else {
    auto box = Sheet(GetStringUtility().StringToWide(spec.sheet, CP_ACP))->GetShapes()->DoAddTextbox(1, 0, 0, 1, 1);
    box->PutName(dataName);
    box->PutAlternativeText(record->Save());
    box->PutVisible(0);
  }
  store.AddCurrentSealInfo();
  store.ReleaseCurrentSealInfo();

  if (adapter.IsWordLike()) {
    EXPECT_TRUE(adapter.ProtectDocument(-1));
  } else {
    adapter.ReprotectDocument(-1, unlocked);
    EXPECT_TRUE(adapter.ProtectWorksheet(Sheet(GetStringUtility().StringToWide(spec.sheet, CP_ACP)).Get()));
  }
  return record;
}

void SealedDocumentTest::Answer(const std::string& json) { dialoglib::testing::WriteAnswersText(json); }

std::vector<Json::Value> SealedDocumentTest::CallsOf(const std::string& entry) const {
  return dialoglib::testing::CallsOf(entry);
}

std::vector<std::string> SealedDocumentTest::ShownMessages() const {
  std::vector<std::string> texts;
  for (const auto& call : dialoglib::testing::CallsOf("ShowMessageDlg")) texts.push_back(call["args"]["text"].asString());
  return texts;
}

void SealedDocumentTest::ClearCalls() { dialoglib::testing::ClearCalls(); }

std::size_t SealedDocumentTest::HostCallCount(const std::string& member) const {
  std::size_t count = 0;
  for (const auto& call : winsim::office::testing::Calls()) count += call.member == member ? 1 : 0;
  return count;
}

void SealedDocumentTest::ClearHostCalls() { winsim::office::testing::ClearCalls(); }

Ptr<Word::_Document> SealedDocumentTest::Document() { return Adapter().GetWordApplication()->GetActiveDocument(); }

std::vector<std::u16string> SealedDocumentTest::WordShapeNames() {
  std::vector<std::u16string> names;
  const auto shapes = Document()->GetShapes();
  for (long i = 1; i <= shapes->GetCount(); ++i) names.push_back(shapes->GetItem(i)->GetName());
  return names;
}

Ptr<Word::Shape> SealedDocumentTest::WordShape(const std::u16string& name) {
  const auto shapes = Document()->GetShapes();
  for (long i = 1; i <= shapes->GetCount(); ++i) {
    auto shape = shapes->GetItem(i);
    if (shape->GetName() == name) return shape;
  }
  return {};
}

bool SealedDocumentTest::DocumentProtected() { return Adapter().IsDocumentProtected(Document().Get()); }

void SealedDocumentTest::TamperWithBody(const std::u16string& text) {
  ProtectionState state;
  ASSERT_TRUE(Adapter().UnprotectDocument(-1, state, false));
  for (const char16_t c : text) SendMessageW(Model().DocumentWindow(), WM_CHAR, c, 0);
}

Ptr<Excel::_Worksheet> SealedDocumentTest::Sheet(const std::u16string& name) {
  return Adapter().FindWorksheetByName(name);
}

std::vector<std::u16string> SealedDocumentTest::SheetShapeNames(const std::u16string& sheet) {
  std::vector<std::u16string> names;
  const auto shapes = Sheet(sheet)->GetShapes();
  for (LONG i = 1; i <= shapes->GetCount(); ++i) {
    VARIANT index{};
    index.vt = VT_I4;
    index.lVal = i;
    names.push_back(shapes->GetItem(index)->GetName());
  }
  return names;
}

bool SealedDocumentTest::SheetProtected(const std::u16string& name) {
  return Adapter().IsSheetProtected(Sheet(name).Get());
}

void SealedDocumentTest::TypeIntoSheet(const std::u16string& sheet, const std::u16string& text) {
  const auto worksheet = Sheet(sheet);
  if (Adapter().IsSheetProtected(worksheet.Get())) {
    ASSERT_TRUE(Adapter().UnprotectWorksheet(worksheet.Get()));
  }
  const std::u16string reference = sheet + u"!A2";
  VARIANT target{};
  target.vt = VT_BSTR;
  target.bstrVal = SysAllocStringLen(reference.data(), static_cast<UINT>(reference.size()));
  Adapter().GetExcelApplication()->GotoReference(target);
  VariantClear(&target);
  for (const char16_t c : text) SendMessageW(Model().DocumentWindow(), WM_CHAR, c, 0);
  SendMessageW(Model().DocumentWindow(), WM_CHAR, u'\r', 0);
}

std::string SealedDocumentTest::PictureSha(const std::u16string& shapeName) {
  Json::Value dump;
  std::istringstream in(Model().Dump());
  Json::CharReaderBuilder reader;
  std::string errors;
  if (!Json::parseFromStream(reader, in, &dump, &errors)) return {};
  const Json::Value* picture = FindPicture(dump, Utf8(shapeName));
  return picture == nullptr ? std::string() : (*picture)["sha256"].asString();
}

std::string SealedDocumentTest::RenderedSha(const SES_ESealInfo& record) {
  const std::u16string path = SavePicture(record);
  const std::string bytes = office_test::ReadBytes(winsim::ToHostPath(path));
  DeleteFileW(path.c_str());
  return Sha256Hex(bytes);
}

}  // namespace verifyflow_testing
