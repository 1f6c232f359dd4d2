/*
 * Builds and dismantles the world a stamp test runs in: GDI+, a local seal server, the dialog
 * library's answers, and a host with a document or workbook open. The add-in's controller, record
 * store and account live per thread, not in the fixture, so they would outlast a test unless
 * cleared here. Some tests call TearDown and SetUp again inside a loop, so the pair has to work
 * repeatedly within one test.
 */
#include "StampFixture.h"

#include <fstream>

#include <gdiplus/gdiplus.h>

#include <foundation/bridge/MVUILayer.h>
#include <seal/controller/SealOperationController.h>
#include <seal/store/SealInfoStore.h>
#include <winsim/machine.h>

#include "SealedWorkbook.h"
#include "StampedRecordChecks.h"
#include "TestAuthority.h"
#include "dialoglib/DialogLibTesting.h"
#include "office_test_support.h"

namespace stamp_testing {

namespace office_test = winsim::office::test;

void StampTest::SetUp() {
  adapter_testing::AdapterHostTest::SetUp();
  // The add-in starts GDI+ when it connects; the seal pictures need it.
  const Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr));
  // The server has to exist before the answers are written, because Answers() dereferences
  // server_.
  server_ = stamp_checks::StartSealServer(std::chrono::seconds(120));
  dialoglib::testing::WriteAnswers(Answers());
}

void StampTest::TearDown() {
  // The placement is ended first, while the host and its window still exist; the base TearDown
  // comes only after the thread's state is cleared.
  GetThreadSealController().CancelOperation();
  GetThreadSealController().ResetOperation();
  GetThreadSealController().ClearPieceImages();
  GetThreadSealController().ClearPlacedShapes();
  GetThreadSealInfoStore().ReleaseCurrentSealInfo();
  GetThreadSealInfoStore().RemoveDocumentSeals();
  GetUILayer().GetAccount() = _System_Login_Info();
  adapter_testing::AdapterHostTest::TearDown();
  server_.reset();
  // GDI+ goes last, after the piece images are released. A zero token means startup never
  // succeeded, so there is nothing to shut down.
  if (gdiplusToken_ != 0) Gdiplus::GdiplusShutdown(gdiplusToken_);
  gdiplusToken_ = 0;
}

Json::Value StampTest::Answers() const {
  return stamp_checks::StampingAnswers(*server_);
}

COfficeDocAdapter& StampTest::Adapter() { return GetThreadDocContext(); }

void StampTest::StartHost(winsim::office::HostKind kind) {
  adapter_testing::AdapterHostTest::StartHost(kind);
  adapter_.reset();
  ASSERT_TRUE(Adapter().AttachHost(host_->Model().Application()));
}

void StampTest::OpenThreePageDocument(winsim::office::HostKind kind) {
  StartHost(kind);
  const auto path = office_test::WriteDocx("three-pages.docx", stamp_checks::ThreePageBody(), "",
                                           stamp_checks::ThreePagePictureParts(),
                                           stamp_checks::kThreePagePictureRelationship);
  ASSERT_EQ(S_OK, Model().Open(path));
  auto document = Adapter().GetWordApplication()->GetActiveDocument();
  // This box is the one shape the tests count before a stamp; a single seal brings the count to 3
  // with its picture and record.
  auto box = document->GetShapes()->AddTextboxAt(1, 300.0f, 400.0f, 120.0f, 40.0f);
  box->GetTextFrame()->GetTextRange()->PutText(u"a text box");
  document->PutSaved(true);
  SetForegroundWindow(host_->MainWindow());
  Adapter().UpdateOfficeHWNDs(host_->MainWindow());
}

void StampTest::OpenWorkbook(winsim::office::HostKind kind, const std::u16string& sheet) {
  StartHost(kind);
  ASSERT_EQ(S_OK, Model().Open(seal_testing::WriteSealedWorkbook()));
  seal_testing::GoToCell(Adapter(), sheet + u"!A1");
  ASSERT_TRUE(Adapter().ProtectWorksheet(Adapter().FindWorksheetByName(sheet).Get()));
  Adapter().GetExcelApplication()->GetActiveWorkbook()->PutSaved(true);
  SetForegroundWindow(host_->MainWindow());
  Adapter().UpdateOfficeHWNDs(host_->MainWindow());
}

HWND StampTest::DocumentWindow() const { return GetThreadDocContext().GetDocumentWindow(); }

POINT StampTest::PointOnFirstPage() const {
  RECT client{};
  GetClientRect(DocumentWindow(), &client);
  // Client coordinates: an 800-pixel-wide client area gives (400, 300).
  return POINT{(client.right - client.left) / 2, 300};
}

void StampTest::ClickAt(int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageW(DocumentWindow(), WM_MOUSEMOVE, 0, at);
  SendMessageW(DocumentWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  // SendMessageW returns only after the window procedure has handled the message, so callers can
  // check the outcome straight after the click.
  SendMessageW(DocumentWindow(), WM_LBUTTONUP, 0, at);
}

}  // namespace stamp_testing
