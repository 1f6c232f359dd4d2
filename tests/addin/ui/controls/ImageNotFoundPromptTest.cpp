// A picture that is neither a module resource nor a file in the pictures
// folder is reported to the user through the dialog library's message box.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "ui/controls/WLImageControl.h"
#include "ui/text/GdiplusManager.h"

namespace {

TEST(ImageNotFoundPrompt, NamesTheMissingPicture) {
  dialoglib::testing::InstallDialogLibrary();
  dialoglib::testing::WriteAnswersText("{}");
  MVUILayer bridge;
  ASSERT_EQ(0, bridge.InitUILayer());
  dialoglib::testing::ClearCalls();
  GetThreadGdiplusManager()->Startup();

  CWLImageControl control("picture");
  EXPECT_FALSE(control.SetImageFromName(u"missing_背景.png"));
  const auto calls = dialoglib::testing::CallsOf("ShowMessageDlg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["args"]["text"].asString(), "找不到文件[missing_背景.png]");
  EXPECT_EQ(control.GetPicture(), nullptr);
}

}  // namespace
