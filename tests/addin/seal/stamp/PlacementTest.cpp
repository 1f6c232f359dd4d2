// The placement between the set-up and the click: what the set-up refuses
// before anything changes, what the placement window swallows, and the ways
// to end it without a stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include <foundation/bridge/MVUILayer.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>
#include <seal/start/SealOperationStart.h>
#include <seal/store/SealInfoStore.h>
#include <tellwire/Tellwire.h>
#include <winsim/testing.h>

#include "SealApi.h"
#include "SealedWorkbook.h"
#include "StampFixture.h"
#include "office_test_support.h"
#include "dialoglib/DialogLibTesting.h"

namespace {

using stamp_testing::StampTest;

class PlacementTest : public StampTest {
 protected:
  winsim::com::Ptr<Word::_Document> Document() { return Adapter().GetWordApplication()->GetActiveDocument(); }
  long ShapeCount() { return Document()->GetShapes()->GetCount(); }
  bool Protected() { return Document()->GetProtectionType() != -1; }
  void Start(std::int32_t mode = SealMode_SingleSeal) {
    HWND hostWindow = nullptr;
    StartSealOperation(mode, hostWindow);
  }
  std::size_t DialogCalls(const char* entry) { return dialoglib::testing::CallsOf(entry).size(); }
};

// A choice that cannot become a seal here stops the set-up with a message;
// nothing is armed and the document is as it was.
TEST_F(PlacementTest, AChoiceThatCannotBeStampedStopsTheSetUp) {
  struct Case {
    const char* name;
    std::function<void(Json::Value&)> change;
    const char* prompt;
  };
  const Case cases[] = {
      {"no width", [](Json::Value& s) { s["SealPicWidthMM"] = 0.0; }, "印章尺寸无效，无法签章！"},
      {"negative height", [](Json::Value& s) { s["SealPicHeightMM"] = -40.0; }, "印章尺寸无效，无法签章！"},
      {"wider than the page", [](Json::Value& s) { s["SealPicWidthMM"] = 400.0; }, "印章尺寸无效，无法签章！"},
      {"code with &", [](Json::Value& s) { s["SealCode"] = "A&B"; }, "印章编码无效，无法签章！"},
      {"code with _", [](Json::Value& s) { s["SealCode"] = "A_B"; }, "印章编码无效，无法签章！"},
      {"name too long", [](Json::Value& s) { s["SealCode"] = std::string(90, '7'); }, "印章编码无效，无法签章！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThreePageDocument();
    Json::Value answers = Answers();
    c.change(answers["seal"]);
    dialoglib::testing::WriteAnswers(answers);
    Document()->ProtectWith(2, u"QMRL7358_pkav62hn47");
    ClearPrompts();
    Start();
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    EXPECT_EQ(nullptr, GetThreadSealController().GetSavedWindowProc());
    EXPECT_EQ(nullptr, GetThreadSealInfoStore().GetCurrentSealInfo());
    EXPECT_EQ(std::vector<std::string>{c.prompt}, ShownPrompts());
    EXPECT_TRUE(Protected());
    EXPECT_EQ(1, ShapeCount());
    TearDown();
    SetUp();
  }
}

TEST_F(PlacementTest, NoLoginOrNoChoiceEndsTheSetUpQuietly) {
  OpenThreePageDocument();
  Json::Value answers = Answers();
  answers.removeMember("account");
  dialoglib::testing::WriteAnswers(answers);
  Start();
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_EQ(0u, DialogCalls("StartSealDlg")) << "no seal dialog without a login";

  answers = Answers();
  answers.removeMember("seal");
  dialoglib::testing::WriteAnswers(answers);
  Start();
  EXPECT_EQ(1u, DialogCalls("StartSealDlg"));
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_TRUE(ShownPrompts().empty()) << "a closed dialog shows nothing";
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().GetCurrentSealInfo());
}

// Right click and Esc end the placement: the window gets its own procedure
// back, nothing is placed, the undo list and protection stay.
TEST_F(PlacementTest, RightClickAndEscapeCancelThePlacement) {
  const std::pair<UINT, WPARAM> cancels[] = {{WM_RBUTTONDOWN, 0}, {WM_KEYDOWN, 0x1B}};
  for (const auto& [message, key] : cancels) {
    SCOPED_TRACE(message);
    OpenThreePageDocument();
    const LONG_PTR own = GetWindowLongPtrW(DocumentWindow(), GWLP_WNDPROC);
    Start();
    ASSERT_TRUE(GetThreadSealController().IsOperationArmed());
    ASSERT_NE(own, GetWindowLongPtrW(DocumentWindow(), GWLP_WNDPROC));
    EXPECT_EQ(1, SendMessageW(DocumentWindow(), message, key, MAKELPARAM(200, 300)));
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    EXPECT_EQ(own, GetWindowLongPtrW(DocumentWindow(), GWLP_WNDPROC));
    EXPECT_EQ(1, ShapeCount());
    EXPECT_FALSE(Protected()) << "the document was not protected before";
    TearDown();
    SetUp();
  }
}

TEST_F(PlacementTest, WhatWouldChangeTheDocumentIsSwallowedWhileArmed) {
  OpenThreePageDocument();
  const std::u16string before = Document()->GetContent()->GetText();
  Start();
  for (const UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK})
    EXPECT_EQ(1, SendMessageW(DocumentWindow(), message, 'A', MAKELPARAM(200, 300))) << message;
  EXPECT_EQ(before, Document()->GetContent()->GetText());
  EXPECT_TRUE(GetThreadSealController().IsOperationArmed());

  // A button-up that arrives while a click is being stamped stamps nothing.
  GetThreadSealController().SetStampInProgress(true);
  const POINT at = PointOnFirstPage();
  EXPECT_EQ(1, SendMessageW(DocumentWindow(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)));
  EXPECT_EQ(1, ShapeCount());
  EXPECT_TRUE(GetThreadSealController().IsOperationArmed());
  GetThreadSealController().SetStampInProgress(false);
}

TEST_F(PlacementTest, AStampCommandWhileAPlacementIsPendingCancelsIt) {
  OpenThreePageDocument();
  Start();
  ASSERT_TRUE(GetThreadSealController().IsOperationArmed());
  ClearPrompts();
  Start(SealMode_QRCodeSeal);
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_EQ(std::vector<std::string>{"未检测到签章操作，请重试！"}, ShownPrompts());
  EXPECT_EQ(0u, DialogCalls("QRCodeSealDlg"));
  Start(SealMode_QRCodeSeal);
  EXPECT_TRUE(GetThreadSealController().IsQRCodeSealMode()) << "the next command starts normally";
}

TEST_F(PlacementTest, ACrossPageSetUpCutsTheSealForThePages) {
  OpenThreePageDocument();
  Start(SealMode_PagingSeal);
  CSealOperationController& controller = GetThreadSealController();
  ASSERT_TRUE(controller.IsPagingSealMode());
  const auto* record = dynamic_cast<const SES_ESealInfo2*>(GetThreadSealInfoStore().GetCurrentSealInfo());
  ASSERT_NE(nullptr, record);
  ASSERT_GE(controller.GetPieceImages().size(), 2u);
  EXPECT_EQ(controller.GetPieceImages().size(), record->uPagingSealParts);
  float total = 0;
  for (float ratio : record->PagingSealPartRatio) total += ratio;
  EXPECT_NEAR(1.0f, total, 0.01f) << "the pieces make up the whole seal";
  for (const auto& piece : controller.GetPieceImages()) EXPECT_NE(nullptr, piece.get());
}

// A seal that cannot be cut for the pages (here the first piece takes the
// whole seal and leaves the others nothing) is refused at the set-up, with
// prompt 5 once; nothing is armed, so no click can be refused again.
TEST_F(PlacementTest, ACrossPageSealThatCannotBeCutIsRefusedOnce) {
  OpenThreePageDocument();
  Json::Value answers = Answers();
  answers["pagingOptions"]["IsSplitHalf"] = 0;
  answers["pagingOptions"]["IsSingleSide"] = 0;
  answers["pagingOptions"]["IsOnePageChildFirst"] = 1;
  answers["pagingOptions"]["FirstValue"] = 100;
  dialoglib::testing::WriteAnswers(answers);
  const long shapes = ShapeCount();
  ClearPrompts();
  Start(SealMode_PagingSeal);
  EXPECT_EQ(std::vector<std::string>{"骑缝章参数无法分割印章！"}, ShownPrompts());
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().GetCurrentSealInfo());
  EXPECT_TRUE(GetThreadSealController().GetPieceImages().empty());
  const POINT at = PointOnFirstPage();
  ClickAt(at.x, at.y);
  EXPECT_EQ(1u, ShownPrompts().size()) << "a click afterwards is the document's own";
  EXPECT_EQ(shapes, ShapeCount());
  Start(SealMode_SingleSeal);
  EXPECT_TRUE(GetThreadSealController().IsOperationArmed()) << "the next command starts normally";
}

// A view the placement cannot measure refuses the start with its prompt
// (23 outside print layout, 24 with frozen panes); nothing is asked or armed.
TEST_F(PlacementTest, AStartInAViewThatCannotBeStampedShowsItsPrompt) {
  OpenThreePageDocument();
  ASSERT_TRUE(Adapter().SetWordViewType(1));
  ClearPrompts();
  Start();
  EXPECT_EQ(std::vector<std::string>{"先切换成页面视图！"}, ShownPrompts());
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_EQ(0u, DialogCalls("StartSealDlg"));
  TearDown();
  SetUp();

  OpenWorkbook(winsim::office::HostKind::Excel, u"Sheet2");
  // Panes freeze above and left of the active cell, so it must not be A1.
  seal_testing::GoToCell(Adapter(), u"Sheet2!B2");
  ASSERT_EQ(S_OK, Model().View("freeze", "on"));
  ClearPrompts();
  Start();
  EXPECT_EQ(std::vector<std::string>{"存在冻结行或列！"}, ShownPrompts());
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_EQ(0u, DialogCalls("StartSealDlg"));
}

// A cross-page seal starts on page 1: a click on page 2 is refused with its
// prompt and the placement stays armed; a click on page 1 then stamps it.
TEST_F(PlacementTest, ACrossPageClickAwayFromPageOneIsRefusedAndThePlacementStays) {
  OpenThreePageDocument();
  // What the refresh after opening measures: the page at a point needs it.
  Adapter().RefreshScrollBarSize();
  Json::Value answers = Answers();
  answers["pagingOptions"]["IsSplitHalf"] = 1;
  dialoglib::testing::WriteAnswers(answers);
  Start(SealMode_PagingSeal);
  ASSERT_TRUE(GetThreadSealController().IsPagingSealMode());
  ClearPrompts();
  const auto clickOnPage = [&](int page) {
    const std::optional<POINT> screen = Model().PagePoint(page, 200.0, 300.0);
    ASSERT_TRUE(screen.has_value());
    POINT client = *screen;
    ScreenToClient(DocumentWindow(), &client);
    ClickAt(client.x, client.y);
  };
  clickOnPage(2);
  EXPECT_EQ(std::vector<std::string>{"请前往第一页加盖骑缝章"}, ShownPrompts());
  EXPECT_TRUE(GetThreadSealController().IsPagingSealMode()) << "still armed";
  EXPECT_NE(nullptr, GetThreadSealController().GetSavedWindowProc());
  EXPECT_EQ(1, ShapeCount());
  clickOnPage(1);
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_LT(1, ShapeCount()) << "stamped from page 1";
}

// A placement ended while another document is active (the user went to it
// meanwhile): that document is neither locked with the protection recorded
// for the placement's own nor locked after a stamp; its protection stays its
// own, whether the placement is cancelled or completed.
TEST_F(PlacementTest, ThePlacementsEndLeavesTheDocumentActiveSinceAsItIs) {
  for (const bool completed : {false, true}) {
    SCOPED_TRACE(completed ? "completed" : "cancelled");
    OpenThreePageDocument();
    Document()->ProtectWith(2, u"QMRL7358_pkav62hn47");
    Start();
    ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
    ASSERT_FALSE(Protected()) << "unlocked for the placement";
    ASSERT_EQ(S_OK, Model().Open(winsim::office::test::WriteDocx(
                        "other.docx", "<w:p><w:r><w:t>another document</w:t></w:r></w:p>")));
    ASSERT_EQ(u"other.docx", Document()->GetName());
    if (completed)
      GetThreadSealController().CompleteOperation();
    else
      GetThreadSealController().CancelOperation();
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    EXPECT_FALSE(Protected()) << "the active document was never protected";
    TearDown();
    SetUp();
  }
}

TEST_F(PlacementTest, ThePlacementsEndLeavesTheWorkbookActiveSinceAsItIs) {
  for (const bool completed : {false, true}) {
    SCOPED_TRACE(completed ? "completed" : "cancelled");
    OpenWorkbook(winsim::office::HostKind::Excel, u"Sheet2");
    Start();
    ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
    // Another copy of the same workbook, none of its sheets protected.
    const auto other = winsim::office::test::TempPath("other.xlsx");
    std::filesystem::copy_file(seal_testing::WriteSealedWorkbook(), other,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(S_OK, Model().Open(other));
    seal_testing::GoToCell(Adapter(), u"Sheet2!A1");
    if (completed)
      GetThreadSealController().CompleteOperation();
    else
      GetThreadSealController().CancelOperation();
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    const auto sheets = Adapter().GetExcelApplication()->GetActiveWorkbook()->GetWorksheets();
    for (long i = 1; i <= sheets->GetCount(); ++i) {
      winsim::com::Ptr<Excel::_Worksheet> sheet;
      sheets->GetItem(Excel::detail::Long(i))->QueryInterface(Excel::IID__Worksheet, sheet.OutVoid());
      EXPECT_FALSE(Adapter().IsSheetProtected(sheet.Get())) << "sheet " << i;
    }
    TearDown();
    SetUp();
  }
}

// A worksheet that stays locked at the click: prompt 6, nothing placed, the
// operation over.
TEST_F(PlacementTest, AWorksheetThatCannotBeUnlockedAtTheClickShowsPromptSix) {
  OpenWorkbook(winsim::office::HostKind::Excel, u"Sheet2");
  Start();
  ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
  ClearPrompts();
  winsim::office::testing::FailCall("Excel.Worksheet.Unprotect", 1, E_FAIL, true);
  ClickAt(300, 200);
  winsim::office::testing::ClearFaults();
  EXPECT_EQ(std::vector<std::string>{"文档被其它方式锁定，无法进行后续操作！"}, ShownPrompts());
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  const auto sheet = Adapter().FindWorksheetByName(u"Sheet2");
  EXPECT_EQ(0, sheet->GetShapes()->GetCount());
  EXPECT_TRUE(Adapter().IsSheetProtected(sheet.Get()));
}

// Signed in elsewhere meanwhile: the user is told, logs in again, and the
// signing is asked once more.
TEST_F(PlacementTest, ALoginElsewhereIsAnsweredByANewLoginAndOneRetry) {
  OpenThreePageDocument();
  Start();
  ASSERT_TRUE(GetThreadSealController().IsOperationArmed());
  _System_Login_Info elsewhere;
  elsewhere.userAccount = "demo";
  elsewhere.userPassword = "demo-2026";
  ASSERT_EQ(0, Http_RudeZedin(server_->Url(sealserver::path::kLogin), elsewhere));
  ClearPrompts();
  const POINT at = PointOnFirstPage();
  ClickAt(at.x, at.y);
  EXPECT_EQ(std::vector<std::string>{"签章失败，账号已在其他设备登录！"}, ShownPrompts());
  EXPECT_EQ(2u, DialogCalls("SealSignMessage"));
  EXPECT_EQ(3, ShapeCount()) << "stamped after the new login";
}

}  // namespace
