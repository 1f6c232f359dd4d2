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

#include "AdapterHostFixture.h"
#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "foundation/codec/Base64.h"
#include "foundation/codec/CacheFilePath.h"
#include "foundation/codec/Units.h"
#include "foundation/crypto/AesEcb.h"
#include "foundation/crypto/CipherKeySettings.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/text/StringUtility.h"
#include "SealedWorkbook.h"
#include "office_test_support.h"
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

}  // namespace

void SealedDocumentTest::SetUp() {
  dialoglib::testing::InstallDialogLibrary();
  dialoglib::testing::WriteAnswersText("{}");
  ASSERT_EQ(0, GetUILayer().InitUILayer());
  dialoglib::testing::ClearCalls();
}

void SealedDocumentTest::TearDown() {
  host_.reset();
  winsim::testing::SetMainModulePath(std::nullopt);
  winsim::office::testing::ClearFaults();
}

COfficeDocAdapter& SealedDocumentTest::Adapter() { return GetThreadDocContext(); }

void SealedDocumentTest::StartHost(HostKind kind) {
  winsim::testing::SetMainModulePath(adapter_testing::ExecutableOf(kind));
  host_ = winsim::office::testing::CreateHost(kind, u"16.0", false);
  ASSERT_TRUE(Adapter().AttachHost(host_->Model().Application()));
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
  ASSERT_EQ(S_OK, Model().Open(seal_testing::WriteSealedWorkbook()));
}

void SealedDocumentTest::OpenFile(const std::filesystem::path& file, HostKind kind) {
  StartHost(kind);
  ASSERT_EQ(S_OK, Model().Open(file));
}


SES_ESealInfo2* SealedDocumentTest::Stamp(const SealRequest& request) { return PlaceSeal(request); }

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
  seal_testing::TypeIntoSheet(Adapter(), Model().DocumentWindow(), sheet, text);
}

std::string SealedDocumentTest::PictureSha(const std::u16string& shapeName) {
  Json::Value dump;
  std::istringstream in(Model().Dump());
  Json::CharReaderBuilder reader;
  std::string errors;
  if (!Json::parseFromStream(reader, in, &dump, &errors)) return {};
  const Json::Value* picture = FindPicture(dump, winsim::Utf16ToUtf8(shapeName));
  return picture == nullptr ? std::string() : (*picture)["sha256"].asString();
}

std::string SealedDocumentTest::RenderedSha(const SES_ESealInfo& record) {
  const std::u16string path = SaveSealPicture(record);
  const std::string bytes = office_test::ReadBytes(winsim::ToHostPath(path));
  DeleteFileW(path.c_str());
  return Sha256Hex(bytes);
}

}  // namespace verifyflow_testing
