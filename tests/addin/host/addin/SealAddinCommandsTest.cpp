// The seven commands as the ribbon reaches them: the document gate and its
// prompts, the dialogs of the settings, about and account commands, the
// cross-page command's orientation test, and host errors kept inside.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AddinFixture.h"
#include "foundation/settings/SealConfig.h"
#include "office_test_support.h"
#include "win32/message.h"
#include "win32/window.h"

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
    POINT point{rect.left + rect.width / 2, rect.top + rect.height / 2};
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

TEST_F(SealAddinCommandsTest, AHostErrorInsideACommandStaysInside) {
  OpenWord();
  winsim::office::testing::FailCall("Word.Application.Documents", 1, E_FAIL, true);
  for (const Command& command : kCommands) EXPECT_EQ(S_OK, Run(command.action)) << command.name;
  EXPECT_TRUE(ShownPrompts().empty());
}

}  // namespace
