// The error prompts reach the dialog library's message dialog through the
// calling thread's own bridge, in GBK, parented to the foreground window.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsim/machine.h>
#include <winsim/testing.h>

#include <string>
#include <thread>
#include <vector>

#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "foundation/prompts/ErrorPromptTexts.h"
#include "foundation/prompts/PromptMessenger.h"

namespace {

using dialoglib::testing::CallsOf;

// The texts as users read them, in UTF-8.
const std::vector<std::string> kPromptTexts = {
    "禁止同时插入多种类型的电子印章设备！",
    "未检测到签章设备！",
    "电子印章获取设备列表失败！",
    "两页以上的文档才能加盖骑缝章！",
    "请完整选择骑缝章参数！",
    "骑缝章参数无法分割印章！",
    "文档被其它方式锁定，无法进行后续操作！",
    "文档无法被锁定，无法进行后续操作！",
    "不能在编辑模式下进行签章，请将光标置为选定状态！",
    "文档中没有发现任何电子印章！",
    "无法在文档页范围之外签章！",
    "请插入原始的签章设备！",
    "与服务器通信失败！",
    "文档中有字体颜色与背景色相同，请更改后再盖章！",
    "文档中有白色字体，请更改后再盖章！",
    "条形码只能输入数字，请修改内容！",
    "无法在选中图片时执行此操作，请检查！",
    "无法在当前位置盖章，请检查！",
    "页眉页脚编辑状态下，不能盖章！",
    "不能在文本框进行签章，请检查！",
    "当前段落设置了段前分页，不能签章，请检查！",
    "当前应用未启用编辑文档！",
    "不能在批注上盖章！",
    "先切换成页面视图！",
    "存在冻结行或列！",
    "文档中存在不同的纸张方向！",
};

// Converts in two steps, GBK to UTF-16 and then to UTF-8, so that the result can be compared with
// kPromptTexts. MB_ERR_INVALID_CHARS makes bytes that are not GBK fail with a count of 0, so the
// result is an empty text and matches none of the expected ones.
std::string GbkToUtf8(const std::string& gbk) {
  // Without an output buffer the call only returns the number of UTF-16 units needed, which sizes
  // the string for the second call.
  const int chars =
      MultiByteToWideChar(CP_GBK, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(chars), u'\0');
  MultiByteToWideChar(CP_GBK, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), wide.data(), chars);
  return winsim::Utf16ToUtf8(wide);
}

class PromptMessengerTest : public ::testing::Test {
 protected:
  // The recorded calls live outside the fixture, so they are cleared last and each test counts
  // only its own.
  void SetUp() override {
    dialoglib::testing::InstallDialogLibrary();
    dialoglib::testing::WriteAnswersText("{}");
    dialoglib::testing::ClearCalls();
  }

  // The add-in's start-up binds the library; the prompts use what it bound.
  void StartAddinBridge() {
    // A failed ASSERT leaves only this helper, not the test that called it. The calls are cleared
    // again so that nothing recorded during start-up is counted as a prompt.
    ASSERT_EQ(0, bridge_.InitUILayer());
    dialoglib::testing::ClearCalls();
  }

  MVUILayer bridge_;
};

TEST_F(PromptMessengerTest, EveryErrorTextIsGbkAndReadsAsWritten) {
  // Both loops over the codes index kPromptTexts directly, so its 26 entries have to match the
  // table's size, giving codes 0 to 25.
  ASSERT_EQ(kPromptTexts.size(), kErrorPromptCount);
  for (std::uint32_t code = 0; code < kErrorPromptCount; ++code) {
    const std::string& gbk = GetErrorPromptText(code);
    ASSERT_FALSE(gbk.empty()) << code;
    EXPECT_NE(kPromptTexts[code], gbk) << "code " << code << " must not be left in UTF-8";
    EXPECT_EQ(kPromptTexts[code], GbkToUtf8(gbk)) << "code " << code;
  }
}

TEST_F(PromptMessengerTest, ErrorPromptsReachTheMessageDialogInOrder) {
  StartAddinBridge();
  for (std::uint32_t code = 0; code < kErrorPromptCount; ++code) ShowErrorPrompt(code);
  const std::vector<Json::Value> calls = CallsOf("ShowMessageDlg");
  // The calls are matched to the codes by position, so the count has to be right before
  // calls[code] is read.
  ASSERT_EQ(kErrorPromptCount, calls.size());
  for (std::uint32_t code = 0; code < kErrorPromptCount; ++code) {
    EXPECT_EQ(kPromptTexts[code], calls[code]["args"]["text"].asString()) << code;
    EXPECT_EQ(0, calls[code]["args"]["kind"].asInt());
  }
}

TEST_F(PromptMessengerTest, CodesOutsideTheTableShowAnEmptyText) {
  StartAddinBridge();
  // 26 is the first code past the table, and -1 becomes 4294967295 as an unsigned number, so one
  // upper bound covers both.
  for (std::uint32_t code : {26u, static_cast<std::uint32_t>(-1), 1000u}) {
    dialoglib::testing::ClearCalls();
    GetThreadMessenger().ShowErrorPrompt(code);
    const std::vector<Json::Value> calls = CallsOf("ShowMessageDlg");
    // An unknown code still opens a dialog. It is not dropped silently.
    ASSERT_EQ(1u, calls.size()) << code;
    EXPECT_EQ("", calls[0]["args"]["text"].asString()) << code;
  }
}

TEST_F(PromptMessengerTest, FreeTextsAreConvertedToTheAnsiCodePage) {
  StartAddinBridge();
  ShowPromptText(u"文档解锁失败！");
  // An empty text is shown too, as the second call.
  ShowPromptText(u"");
  const std::vector<Json::Value> calls = CallsOf("ShowMessageDlg");
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("文档解锁失败！", calls[0]["args"]["text"].asString());
  EXPECT_EQ("", calls[1]["args"]["text"].asString());
}

TEST_F(PromptMessengerTest, ThePromptBelongsToTheForegroundWindow) {
  StartAddinBridge();
  // Any recognisable number will do as the handle, since it is only compared with the recorded
  // parent.
  const HWND foreground = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7000));
  winsim::testing::SetForegroundWindowForTest(foreground);
  ShowErrorPrompt(21);
  // at(0) throws if no dialog was recorded, which fails the test instead of reading past the end.
  const Json::Value arguments = CallsOf("ShowMessageDlg").at(0)["args"];
  EXPECT_EQ(0x7000u, arguments["parent"].asUInt64());
  // The prompts' bridge was never started: its folder comes from the environment.
  EXPECT_EQ("C:\\Program Files\\Vantrel\\", arguments["folder"].asString());
}

TEST_F(PromptMessengerTest, EachThreadUsesItsOwnBridgeOverTheSharedEntries) {
  StartAddinBridge();
  // The new thread never calls InitUILayer, yet its prompt arrives through the entries bound by
  // bridge_. Joining first keeps the two prompts from overlapping.
  std::thread([] { ShowErrorPrompt(1); }).join();
  ShowErrorPrompt(2);
  ASSERT_EQ(2u, CallsOf("ShowMessageDlg").size());
  EXPECT_NE(&GetThreadInstance(), &GetUILayer());
}

TEST_F(PromptMessengerTest, NothingIsShownBeforeTheLibraryIsLoaded) {
  // StartAddinBridge is left out on purpose here. Both calls have to return quietly, and
  // CalledEntries covers every entry of the library, not just the message dialog.
  ShowErrorPrompt(3);
  ShowPromptText(u"文档窗口获取失败");
  EXPECT_TRUE(dialoglib::testing::CalledEntries().empty());
}

}  // namespace
