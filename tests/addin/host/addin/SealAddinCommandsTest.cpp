// The seven commands as the ribbon reaches them: the document gate and its
// prompts, the dialogs of the settings, about and account commands, the
// cross-page command's orientation test, and host errors kept inside.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "AddinFixture.h"
#include "foundation/settings/SealConfig.h"
#include "seal/controller/SealOperationController.h"
#include "office_test_support.h"
#include "win32/message.h"
#include "win32/window.h"
#include "winsim/machine.h"
#include "winsim/testing.h"

namespace {

using addin_testing::AddinTest;
using addin_testing::HostKind;
using addin_testing::Ptr;
namespace office_test = winsim::office::test;

constexpr char kNoDocument[] = "当前应用未启用编辑文档！";
constexpr char kPictureSelected[] = "无法在选中图片时执行此操作，请检查！";
constexpr char kMixedOrientation[] = "文档中存在不同的纸张方向！";

using Action = HRESULT (CSealAddin::*)(IDispatch*);

struct Command {
  const char* name;
  Action action;
  bool gated;
};
const Command kCommands[] = {
    {"OnXMLBtEleSeal", &CSealAddin::OnXMLBtEleSeal, true},
    {"OnXMLBtVerSeal", &CSealAddin::OnXMLBtVerSeal, true},
    {"OnXMLBtParaSeal", &CSealAddin::OnXMLBtParaSeal, true},
    {"OnXMLBtQRCode", &CSealAddin::OnXMLBtQRCode, true},
    {"OnXMLBtPagPaperSeal", &CSealAddin::OnXMLBtPagPaperSeal, true},
    {"OnXMLBtAboutSeal", &CSealAddin::OnXMLBtAboutSeal, false},
    {"OnXMLBtSealHelper", &CSealAddin::OnXMLBtSealHelper, false},
};

class SealAddinCommandsTest : public AddinTest {
 protected:
  HRESULT Run(Action action) { return (Addin().*action)(nullptr); }
  // As the ribbon calls back: by the callback's name through IDispatch, the
  // control its one argument.
  HRESULT RunByName(std::u16string name) {
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = Addin().GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(found)) return found;
    VARIANT control;
    VariantInit(&control);
    control.vt = VT_DISPATCH;
    control.pdispVal = nullptr;
    DISPPARAMS params{&control, nullptr, 1, 0};
    return Addin().Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }

  void OpenWord(const std::string& body = "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>", const std::string& settings = "") {
    StartHost(HostKind::Word);
    ASSERT_EQ(S_OK, Connect());
    ASSERT_EQ(S_OK, Host().Model().Open(office_test::WriteDocx("commands.docx", body, settings)));
    dialoglib::testing::ClearCalls();
  }
  Ptr<Word::_Document> Document() {
    Ptr<Word::_Application> application;
    Host().Model().Application()->QueryInterface(Word::IID__Application, application.OutVoid());
    return application->GetActiveDocument();
  }
  // A user's click on the picture: the document window selects it.
  void SelectPicture() {
    const auto file = office_test::TempPath("face.png");
    office_test::WriteBytes(file, office_test::SolidPng(120, 120, 0x3050C0));
    auto shape = Document()->GetShapes()->AddPictureFrom(file.u16string());
    const auto rect = Document()->GetActiveWindow()->PointOf(shape.Get());
    POINT point{static_cast<LONG>(rect.left + rect.width / 2), static_cast<LONG>(rect.top + rect.height / 2)};
    HWND window = Host().Model().DocumentWindow();
    ScreenToClient(window, &point);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    dialoglib::testing::ClearCalls();
  }
};

TEST_F(SealAddinCommandsTest, WithoutADocumentTheGatedCommandsPrompt21) {
  StartHost(HostKind::Word);
  ASSERT_EQ(S_OK, Connect());
  for (const Command& command : kCommands) {
    dialoglib::testing::ClearCalls();
    EXPECT_EQ(S_OK, Run(command.action)) << command.name;
    if (command.gated)
      EXPECT_EQ(std::vector<std::string>{kNoDocument}, ShownPrompts()) << command.name;
    else
      EXPECT_TRUE(ShownPrompts().empty()) << command.name;
  }
}

TEST_F(SealAddinCommandsTest, ASelectedPicturePrompts16) {
  OpenWord();
  SelectPicture();
  for (const Command& command : kCommands) {
    if (!command.gated) continue;
    dialoglib::testing::ClearCalls();
    EXPECT_EQ(S_OK, Run(command.action)) << command.name;
    EXPECT_EQ(std::vector<std::string>{kPictureSelected}, ShownPrompts()) << command.name;
  }
}

TEST_F(SealAddinCommandsTest, AboutOpensItsDialogWithoutAGate) {
  StartHost(HostKind::Excel);
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(S_OK, Addin().OnXMLBtAboutSeal(nullptr));
  EXPECT_EQ(1u, CallCount("AboutSealDlg"));
  EXPECT_EQ(GetForegroundWindow(), Addin().GetHostWindow());
}

TEST_F(SealAddinCommandsTest, AccountAsksForALoginOnlyWhenNobodyIsLoggedIn) {
  struct Case {
    const char* answers;
    bool loggedInBefore;
    std::size_t logins;
    std::size_t accountDialogs;
  };
  const Case cases[] = {
      {"{}", false, 1, 0},                                   // the login gave no user
      {R"({"account": {"authenName": "张三"}})", false, 1, 1},  // logged in by the dialog
      {"{}", true, 0, 1},                                    // already logged in
  };
  StartHost(HostKind::Word);
  ASSERT_EQ(S_OK, Connect());
  for (const Case& c : cases) {
    GetUILayer().GetAccount().authenName = c.loggedInBefore ? "someone" : "";
    dialoglib::testing::WriteAnswersText(c.answers);
    dialoglib::testing::ClearCalls();
    EXPECT_EQ(S_OK, Addin().OnXMLBtSealHelper(nullptr));
    EXPECT_EQ(c.logins, CallCount("RudeZedinDlg")) << c.answers;
    EXPECT_EQ(c.accountDialogs, CallCount("MyAccountDlg")) << c.answers;
  }
}

TEST_F(SealAddinCommandsTest, SettingsAreTakenFromTheDialogUnlessCancelled) {
  OpenWord();
  CSealConfig& settings = GetSealSettings();
  settings.SetAtomizePower(30);
  settings.SetInFrontOfText(0);
  settings.SetIsAcceptRevisions(1);

  // Cancelled: nothing changes.
  EXPECT_EQ(S_OK, Addin().OnXMLBtParaSeal(nullptr));
  auto shown = dialoglib::testing::CallsOf("ParamSetDlg");
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(30, shown[0]["args"]["options"]["AtomizePower"].asInt());
  EXPECT_EQ(1, shown[0]["args"]["options"]["IsAcceptRevisions"].asInt());
  EXPECT_EQ(30, settings.GetAtomizePower());

  dialoglib::testing::WriteAnswersText(R"({"settings": {"AtomizePower": 55, "InFrontOfText": 2, "IsAcceptRevisions": 0}})");
  EXPECT_EQ(S_OK, Addin().OnXMLBtParaSeal(nullptr));
  EXPECT_EQ(55, settings.GetAtomizePower());
  EXPECT_EQ(1, settings.GetInFrontOfText());
  EXPECT_FALSE(settings.GetIsAcceptRevisions());
}

TEST_F(SealAddinCommandsTest, CrossPageInASpreadsheetDoesNothing) {
  StartHost(HostKind::Et);
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(S_OK, Addin().OnXMLBtPagPaperSeal(nullptr));
  EXPECT_TRUE(dialoglib::testing::ReadCalls().empty());
}

TEST_F(SealAddinCommandsTest, CrossPageRefusesMixedOrientationsAndPutsProtectionBack) {
  // Two sections: portrait, then landscape.
  const std::string body =
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>two</w:t></w:r></w:p>"
      "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/></w:sectPr>";
  OpenWord(body);
  ASSERT_TRUE(GetThreadDocContext().ProtectDocument(0));
  Document()->PutSaved(true);
  EXPECT_EQ(S_OK, Addin().OnXMLBtPagPaperSeal(nullptr));
  EXPECT_EQ(std::vector<std::string>{kMixedOrientation}, ShownPrompts());
  EXPECT_NE(-1, Document()->GetProtectionType());
  EXPECT_TRUE(Document()->GetSaved());
}

// A seal the dialog library offers (a picture at C:\\seal.png) to an account
// that is logged in: a stamp command then arms its placement.
void AnswerWithASeal() {
  office_test::WriteBytes(winsim::ToHostPath(std::string_view("C:\\seal.png")),
                          office_test::SolidPng(160, 160, 0xD02020));
  Json::Value answers(Json::objectValue);
  answers["account"]["userAccount"] = "demo";
  answers["account"]["authenName"] = "demo";
  Json::Value& seal = answers["seal"];
  seal["SealName"] = "Seal";
  seal["SealCode"] = "S1";
  seal["SealImageFile"] = "C:\\seal.png";
  seal["SealPicWidthMM"] = 40.0;
  seal["SealPicHeightMM"] = 40.0;
  answers["pagingOptions"]["IsSplitHalf"] = 1;
  dialoglib::testing::WriteAnswers(answers);
}

// Each stamp command opens its own seal dialog and arms its own kind of
// placement, called directly and by its callback's name as the ribbon calls
// it.
TEST_F(SealAddinCommandsTest, EachStampCommandStartsItsOwnMode) {
  struct Case {
    const char* name;
    std::function<HRESULT()> run;
    const char* dialog;
    std::int32_t mode;
  };
  const auto direct = [this](Action action) { return [this, action] { return Run(action); }; };
  const auto byName = [this](const char16_t* name) { return [this, name] { return RunByName(name); }; };
  const Case cases[] = {
      {"single", direct(&CSealAddin::OnXMLBtEleSeal), "StartSealDlg", SealMode_SingleSeal},
      {"cross-page", direct(&CSealAddin::OnXMLBtPagPaperSeal), "PaginSealDlg", SealMode_PagingSeal},
      {"QR code", direct(&CSealAddin::OnXMLBtQRCode), "QRCodeSealDlg", SealMode_QRCodeSeal},
      {"single by name", byName(u"OnXMLBtEleSeal"), "StartSealDlg", SealMode_SingleSeal},
      {"cross-page by name", byName(u"OnXMLBtPagPaperSeal"), "PaginSealDlg", SealMode_PagingSeal},
      {"QR code by name", byName(u"OnXMLBtQRCode"), "QRCodeSealDlg", SealMode_QRCodeSeal},
  };
  const std::string twoPages = "<w:p><w:r><w:t>one</w:t><w:br w:type=\"page\"/><w:t>two</w:t></w:r></w:p>";
  OpenWord(twoPages);
  AnswerWithASeal();
  SetForegroundWindow(Host().MainWindow());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialoglib::testing::ClearCalls();
    EXPECT_EQ(S_OK, c.run());
    for (const char* dialog : {"StartSealDlg", "PaginSealDlg", "QRCodeSealDlg"})
      EXPECT_EQ(std::string(dialog) == c.dialog ? 1u : 0u, CallCount(dialog)) << dialog;
    EXPECT_EQ(c.mode, GetThreadSealController().GetMode()) << ::testing::PrintToString(ShownPrompts());
    EXPECT_NE(nullptr, GetThreadSealController().GetSavedWindowProc()) << "armed";
    GetThreadSealController().CancelOperation();
  }
}

// A placement still pending when its document closes ends with it: nothing
// is left armed, and the protection recorded for it never reaches the
// document that is active next. Closing another document leaves it pending.
TEST_F(SealAddinCommandsTest, ClosingTheDocumentOfAPendingPlacementCancelsItAndTouchesNoOther) {
  StartHost(HostKind::Word);
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, Addin().OnStartupComplete(nullptr));
  ASSERT_EQ(S_OK, Host().Model().Open(office_test::WriteDocx("other.docx", "<w:p><w:r><w:t>B</w:t></w:r></w:p>")));
  const Ptr<Word::_Document> other = Document();
  ASSERT_EQ(S_OK, Host().Model().Open(office_test::WriteDocx("sealed.docx", "<w:p><w:r><w:t>A</w:t></w:r></w:p>")));
  const Ptr<Word::_Document> sealed = Document();
  // Sealed before: protected, as every document with seals is.
  ASSERT_TRUE(GetThreadDocContext().ProtectDocument(0));
  AnswerWithASeal();
  SetForegroundWindow(Host().MainWindow());
  CSealOperationController& controller = GetThreadSealController();

  // Another document closes: the placement on this one stays.
  EXPECT_EQ(S_OK, Addin().OnXMLBtEleSeal(nullptr));
  ASSERT_TRUE(controller.IsSingleSealMode()) << ::testing::PrintToString(ShownPrompts());
  other->PutSaved(false);
  winsim::testing::QueueMessageBoxAnswer(IDNO);
  Host().Model().Close(u"other.docx");
  EXPECT_TRUE(controller.IsSingleSealMode());
  EXPECT_NE(nullptr, controller.GetSavedWindowProc());
  controller.CancelOperation();
  EXPECT_NE(-1, sealed->GetProtectionType()) << "the cancel gives it its protection back";

  // Its own document closes: the placement ends, the next document opened
  // is neither locked by it nor does the next command find it pending.
  EXPECT_EQ(S_OK, Addin().OnXMLBtEleSeal(nullptr));
  ASSERT_TRUE(controller.IsSingleSealMode()) << ::testing::PrintToString(ShownPrompts());
  sealed->PutSaved(false);
  winsim::testing::QueueMessageBoxAnswer(IDNO);
  Host().Model().Close(u"sealed.docx");
  EXPECT_FALSE(controller.IsOperationArmed());
  EXPECT_EQ(nullptr, controller.GetSavedWindowProc());
  ASSERT_EQ(S_OK, Host().Model().Open(office_test::WriteDocx("next.docx", "<w:p><w:r><w:t>C</w:t></w:r></w:p>")));
  const Ptr<Word::_Document> next = Document();
  dialoglib::testing::ClearCalls();
  SetForegroundWindow(Host().MainWindow());
  EXPECT_EQ(S_OK, Addin().OnXMLBtEleSeal(nullptr));
  EXPECT_TRUE(ShownPrompts().empty()) << "no pending operation to cancel first";
  EXPECT_TRUE(controller.IsSingleSealMode());
  controller.CancelOperation();
  EXPECT_EQ(-1, next->GetProtectionType()) << "never locked with the closed document's protection";
}

// The same in a spreadsheet host: the placement pending on a workbook ends
// when that workbook closes, and another workbook's close leaves it pending.
class PendingPlacementOnAWorkbookTest : public SealAddinCommandsTest,
                                        public ::testing::WithParamInterface<HostKind> {
 protected:
  // A copy of a workbook another writer made (no frozen panes, which refuse
  // a seal), under its own name, opened and active.
  void OpenWorkbook(const std::string& name) {
    const auto file = office_test::TempPath(name);
    std::filesystem::copy_file(office_test::Foreign("workbook.xlsx"), file,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(S_OK, Host().Model().Open(file));
  }
  bool ActiveSheetProtected() {
    COfficeDocAdapter& adapter = GetThreadDocContext();
    return adapter.IsSheetProtected(adapter.GetActiveWorksheet().Get());
  }
};

TEST_P(PendingPlacementOnAWorkbookTest, ClosingItsWorkbookCancelsItAndTouchesNoOther) {
  StartHost(GetParam());
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, Addin().OnStartupComplete(nullptr));
  OpenWorkbook("other.xlsx");
  OpenWorkbook("sealed.xlsx");
  // Sealed before: its sheet protected, as every sheet with seals is.
  ASSERT_TRUE(GetThreadDocContext().ProtectDocument(0));
  AnswerWithASeal();
  SetForegroundWindow(Host().MainWindow());
  CSealOperationController& controller = GetThreadSealController();

  // Another workbook closes: the placement on this one stays.
  EXPECT_EQ(S_OK, Addin().OnXMLBtEleSeal(nullptr));
  ASSERT_TRUE(controller.IsSingleSealMode()) << ::testing::PrintToString(ShownPrompts());
  Host().Model().Close(u"other.xlsx");
  EXPECT_TRUE(controller.IsSingleSealMode());
  EXPECT_NE(nullptr, controller.GetSavedWindowProc());
  controller.CancelOperation();
  EXPECT_TRUE(ActiveSheetProtected()) << "the cancel gives it its protection back";

  // Its own workbook closes: the placement ends, the next workbook opened
  // is neither locked by it nor does the next command find it pending.
  EXPECT_EQ(S_OK, Addin().OnXMLBtEleSeal(nullptr));
  ASSERT_TRUE(controller.IsSingleSealMode()) << ::testing::PrintToString(ShownPrompts());
  Host().Model().Close(u"sealed.xlsx");
  EXPECT_FALSE(controller.IsOperationArmed());
  EXPECT_EQ(nullptr, controller.GetSavedWindowProc());
  OpenWorkbook("next.xlsx");
  dialoglib::testing::ClearCalls();
  SetForegroundWindow(Host().MainWindow());
  EXPECT_EQ(S_OK, Addin().OnXMLBtEleSeal(nullptr));
  EXPECT_TRUE(ShownPrompts().empty()) << "no pending operation to cancel first";
  EXPECT_TRUE(controller.IsSingleSealMode());
  controller.CancelOperation();
  EXPECT_FALSE(ActiveSheetProtected()) << "never locked with the closed workbook's protection";
}

INSTANTIATE_TEST_SUITE_P(Hosts, PendingPlacementOnAWorkbookTest, ::testing::Values(HostKind::Excel, HostKind::Et),
                         [](const auto& info) { return info.param == HostKind::Excel ? "Excel" : "Et"; });

TEST_F(SealAddinCommandsTest, AHostErrorInsideACommandStaysInside) {
  OpenWord();
  winsim::office::testing::FailCall("Word.Application.Documents", 1, E_FAIL, true);
  for (const Command& command : kCommands) EXPECT_EQ(S_OK, Run(command.action)) << command.name;
  EXPECT_TRUE(ShownPrompts().empty());
}

}  // namespace
