// The command bar of version-11 hosts: its buttons, their faces and sinks,
// the user's clipboard kept across the face pasting, and hosts that show the
// ribbon instead.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <common/bitmap/BitmapPixels.h>
#include <winsim/clipboard_testing.h>

#include "AddinFixture.h"
#include "gdi/gdi.h"
#include "win32/clipboard.h"
#include "win32/global_memory.h"

namespace {

using addin_testing::AddinTest;
using addin_testing::HostKind;

Json::Value Parse(const std::string& text) {
  Json::Value root;
  Json::Reader().parse(text, root);
  return root;
}

void PutUserClipboard(const std::u16string& text, HBITMAP bitmap) {
  ASSERT_NE(FALSE, OpenClipboard(nullptr));
  EmptyClipboard();
  const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  SetClipboardData(CF_BITMAP, bitmap);
  CloseClipboard();
}

HBITMAP SolidBitmap(int width, int height, std::uint32_t color) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), color);
  BITMAPINFO info = TopDown32BitInfo(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
  return bitmap;
}

class LegacyToolbarTest : public AddinTest {
 protected:
  Json::Value Bars() {
    const auto faces = std::filesystem::path(std::getenv("WINSIM_ARTIFACTS") != nullptr ? std::getenv("WINSIM_ARTIFACTS")
                                                                                        : "artifacts") /
                       "toolbar";
    std::filesystem::create_directories(faces);
    return Parse(Host().Dump(&faces))["commandBars"];
  }
};

TEST_F(LegacyToolbarTest, AVersion11HostGetsTheBarWithSevenButtonsInTableOrder) {
  ConnectAndStart(HostKind::Word, u"11.0");
  ASSERT_EQ(S_OK, startupResult_);
  const Json::Value bars = Bars();
  ASSERT_EQ(1u, bars.size());
  EXPECT_EQ("SorvikOffice签章", bars[0]["name"].asString());
  EXPECT_TRUE(bars[0]["visible"].asBool());
  const char* expected[] = {"电子签章", "批量验证", "参数设置", "关于我们", "二维码", "骑缝章", "我的账号"};
  ASSERT_EQ(7u, bars[0]["buttons"].size());
  for (Json::ArrayIndex i = 0; i < 7; ++i) {
    const Json::Value& button = bars[0]["buttons"][i];
    EXPECT_EQ(expected[i], button["caption"].asString());
    EXPECT_EQ(expected[i], button["tooltipText"].asString());
    EXPECT_EQ(expected[i], button["tag"].asString());
    EXPECT_EQ(3, button["style"].asInt());
    EXPECT_TRUE(button["face"].asBool()) << expected[i];
    EXPECT_TRUE(button["visible"].asBool());
  }
  // The object's fields: stamp, verification, QR code, settings, about,
  // cross-page, account.
  const char16_t* fields[] = {u"电子签章", u"批量验证", u"二维码", u"参数设置", u"关于我们", u"骑缝章", u"我的账号"};
  for (std::size_t field = 0; field < CSealAddin::kButtonCount; ++field)
    EXPECT_EQ(fields[field], Addin().GetButton(field)->GetCaption());
}

TEST_F(LegacyToolbarTest, EachButtonReachesItsOwnCommand) {
  ConnectAndStart(HostKind::Word, u"11.0");
  dialoglib::testing::ClearCalls();
  EXPECT_EQ(S_OK, Host().ClickButton(u"关于我们"));
  EXPECT_EQ(1u, CallCount("AboutSealDlg"));
  EXPECT_EQ(0u, CallCount("RudeZedinDlg"));
  EXPECT_EQ(S_OK, Host().ClickButton(u"我的账号"));
  EXPECT_EQ(1u, CallCount("RudeZedinDlg"));
  EXPECT_EQ(S_OK, Host().ClickButton(u"电子签章"));
  EXPECT_EQ(1u, CallCount("ShowMessageDlg"));  // prompt 21: no document
  EXPECT_EQ(1u, CallCount("AboutSealDlg"));
}

TEST_F(LegacyToolbarTest, ASpreadsheetHostHidesTheCrossPageButton) {
  ConnectAndStart(HostKind::Excel, u"11.0");
  ASSERT_EQ(S_OK, startupResult_);
  EXPECT_FALSE(Addin().GetButton(5)->GetVisible());
  EXPECT_TRUE(Addin().GetButton(0)->GetVisible());
}

TEST_F(LegacyToolbarTest, AnExcelEventNeverReachesTheFirstButtonsCommand) {
  // Sink 1 is both the first button and the Excel events: a workbook event
  // must not start a stamp (which would ask for a login).
  ConnectAndStart(HostKind::Excel, u"11.0");
  dialoglib::testing::ClearCalls();
  NewDocument();
  EXPECT_EQ(0u, CallCount("RudeZedinDlg"));
  EXPECT_EQ(0u, CallCount("ShowMessageDlg"));
  EXPECT_EQ(S_OK, Host().ClickButton(u"电子签章"));
  EXPECT_EQ(1u, CallCount("RudeZedinDlg"));  // the button does start one
}

TEST_F(LegacyToolbarTest, RibbonHostsGetNoBar) {
  for (const char16_t* version : {u"12.0", u"16.0"}) {
    ConnectAndStart(HostKind::Word, version);
    EXPECT_EQ(S_OK, startupResult_);
    EXPECT_EQ(nullptr, Addin().GetButton(0));
    EXPECT_EQ(0u, Bars().size());
    addin_.Reset();
    host_.reset();
  }
}

TEST_F(LegacyToolbarTest, TheUsersClipboardIsBackAfterTheFaces) {
  PutUserClipboard(u"user text", SolidBitmap(3, 2, 0xFF123456));
  ConnectAndStart(HostKind::Word, u"11.0");
  ASSERT_EQ(S_OK, startupResult_);
  for (const auto& entry : winsim::testing::ClipboardContents()) EXPECT_TRUE(entry.live) << entry.format;
  ASSERT_NE(FALSE, OpenClipboard(nullptr));
  HGLOBAL text = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(u"user text", std::u16string(static_cast<const char16_t*>(GlobalLock(text))));
  GlobalUnlock(text);
  const auto bitmap = ReadBitmapPixels(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)));
  CloseClipboard();
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(3, bitmap->width);
  EXPECT_EQ(0x123456u, bitmap->pixels[0] & 0xFFFFFFu);
}

TEST_F(LegacyToolbarTest, AFailingFacePasteBecomesTheStartupResult) {
  winsim::office::testing::FailCall("Office.CommandBarButton.PasteFace", 2, E_ACCESSDENIED);
  ConnectAndStart(HostKind::Word, u"11.0");
  EXPECT_EQ(E_ACCESSDENIED, startupResult_);
  // The first button in the set-up order is done; the bar keeps all seven.
  EXPECT_NE(nullptr, Addin().GetButton(0));
  EXPECT_EQ(nullptr, Addin().GetButton(5));
  EXPECT_EQ(7u, Bars()[0]["buttons"].size());
}

}  // namespace
