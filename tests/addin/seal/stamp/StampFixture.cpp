#include "StampFixture.h"

#include <fstream>

#include <gdiplus/gdiplus.h>

#include <foundation/bridge/MVUILayer.h>
#include <host/sealbinding/StampDocumentBinding.h>
#include <seal/adapter/SealDocumentAdapter.h>
#include <seal/controller/SealOperationController.h>
#include <seal/store/SealInfoStore.h>
#include <winsim/machine.h>

#include "SealedWorkbook.h"
#include "TestAuthority.h"
#include "dialoglib/DialogLibTesting.h"
#include "office_test_support.h"

namespace stamp_testing {

namespace office_test = winsim::office::test;

namespace {

constexpr char kPictureRels[] =
    R"(<Relationship Id="rIdPic" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image")"
    R"( Target="media/image1.png"/>)";

std::string Paragraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }
std::string PageBreak() { return R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)"; }

std::string InlinePicture() {
  return R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><wp:docPr id="1" name="Picture 1"/>)"
         R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>)"
         R"(<pic:blipFill><a:blip r:embed="rIdPic"/></pic:blipFill><pic:spPr><a:xfrm><a:ext cx="914400" cy="914400"/>)"
         R"(</a:xfrm></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
}

}  // namespace

void StampTest::SetUp() {
  adapter_testing::AdapterHostTest::SetUp();
  // The add-in starts GDI+ when it connects; the seal pictures need it.
  const Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr));
  sealserver::ServerOptions options;
  options.dataFolder = SEALSERVER_DATA_DIR;
  options.timeLimit = std::chrono::seconds(120);
  server_ = std::make_unique<sealserver::SealServer>(options);
  server_->Start();
  // The seal picture where the dialog library reads it.
  std::filesystem::copy_file(std::filesystem::path(SEALSERVER_DATA_DIR) / "company-seal.png",
                             winsim::ToHostPath(std::string_view("C:\\seal.png")),
                             std::filesystem::copy_options::overwrite_existing);
  dialoglib::testing::WriteAnswers(Answers());
}

void StampTest::TearDown() {
  GetThreadSealController().CancelOperation();
  GetThreadSealController().ResetOperation();
  GetThreadSealController().ClearPieceImages();
  GetThreadSealController().ClearPlacedShapes();
  GetThreadSealInfoStore().ReleaseCurrentSealInfo();
  GetThreadSealInfoStore().RemoveDocumentSeals();
  GetUILayer().GetAccount() = _System_Login_Info();
  BindThreadStampDocumentToAdapter(nullptr);
  BindThreadSealDocumentAdapter(nullptr);
  adapter_testing::AdapterHostTest::TearDown();
  server_.reset();
  if (gdiplusToken_ != 0) Gdiplus::GdiplusShutdown(gdiplusToken_);
  gdiplusToken_ = 0;
}

Json::Value StampTest::Answers() const {
  Json::Value answers(Json::objectValue);
  answers["sealServer"]["url"] = server_->BaseUrl();
  answers["account"]["userAccount"] = "demo";
  answers["account"]["userPassword"] = "demo-2026";
  Json::Value& seal = answers["seal"];
  seal["SealName"] = "合同专用章";
  seal["SealCode"] = kSealCode;
  seal["SealImageFile"] = "C:\\seal.png";
  seal["SealPicWidthMM"] = 40.0;
  seal["SealPicHeightMM"] = 40.0;
  seal["CertSerialNumber"] = "1101080000001";
  seal["Cert"] = sealserver::CertificatePem(server_->Authority().SealSigner().certificate.get());
  return answers;
}

COfficeDocAdapter& StampTest::Adapter() { return GetThreadDocContext(); }

void StampTest::StartHost(winsim::office::HostKind kind) {
  adapter_testing::AdapterHostTest::StartHost(kind);
  adapter_.reset();
  ASSERT_TRUE(Adapter().AttachHost(host_->Model().Application()));
}

void StampTest::OpenThreePageDocument(winsim::office::HostKind kind) {
  StartHost(kind);
  std::string body = Paragraph("Page one: the contract.") + InlinePicture() + Paragraph("Signed below.");
  body += PageBreak() + Paragraph("Page two.") + PageBreak() + Paragraph("Page three.");
  const auto path = office_test::WriteDocx(
      "three-pages.docx", body, "", {{"word/media/image1.png", office_test::SolidPng(32, 32, 0x3366CC)}}, kPictureRels);
  ASSERT_EQ(S_OK, Model().Open(path));
  auto document = Adapter().GetWordApplication()->GetActiveDocument();
  auto box = document->GetShapes()->AddTextboxAt(1, 300.0f, 400.0f, 120.0f, 40.0f);
  box->GetTextFrame()->GetTextRange()->PutText(u"a text box");
  document->PutSaved(true);
  BindThreadSealDocumentAdapter(&Adapter());
  BindThreadStampDocumentToAdapter(&Adapter());
  SetForegroundWindow(host_->MainWindow());
  Adapter().UpdateOfficeHWNDs(host_->MainWindow());
}

void StampTest::OpenWorkbook(winsim::office::HostKind kind, const std::u16string& sheet) {
  StartHost(kind);
  ASSERT_EQ(S_OK, Model().Open(seal_testing::WriteSealedWorkbook()));
  seal_testing::GoToCell(Adapter(), sheet + u"!A1");
  ASSERT_TRUE(Adapter().ProtectWorksheet(Adapter().FindWorksheetByName(sheet).Get()));
  Adapter().GetExcelApplication()->GetActiveWorkbook()->PutSaved(true);
  BindThreadSealDocumentAdapter(&Adapter());
  BindThreadStampDocumentToAdapter(&Adapter());
  SetForegroundWindow(host_->MainWindow());
  Adapter().UpdateOfficeHWNDs(host_->MainWindow());
}

HWND StampTest::DocumentWindow() const { return GetThreadDocContext().GetDocumentWindow(); }

POINT StampTest::PointOnFirstPage() const {
  RECT client{};
  GetClientRect(DocumentWindow(), &client);
  return POINT{(client.right - client.left) / 2, 300};
}

void StampTest::ClickAt(int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageW(DocumentWindow(), WM_MOUSEMOVE, 0, at);
  SendMessageW(DocumentWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(DocumentWindow(), WM_LBUTTONUP, 0, at);
}

}  // namespace stamp_testing
