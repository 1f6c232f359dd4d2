// What the add-in adds to the host's face: the ribbon (version 12 and
// later) with callbacks found by name without regard to case, and command
// bars drawn in version 11, each clickable as a user clicks.
#include <json/json.h>

#include "host_test_support.h"
#include "office/common/office.h"
#include "winsim/gdi_testing.h"

namespace hosttest {
namespace {

using winsim::office::HostKind;
using winsim::office::RibbonButton;

const RibbonButton* Find(const std::vector<RibbonButton>& ribbon, std::u16string_view id) {
  for (const RibbonButton& button : ribbon)
    if (button.id == id) return &button;
  return nullptr;
}

Json::Value Parse(const std::string& text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

TEST_F(HostTest, TheRibbonIsShownWithMixedCaseCallbacksImagesOnceAndVisibilityPerButton) {
  WriteLoadKey(HostKind::Word);
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  const std::vector<RibbonButton> ribbon = host.Ribbon();
  ASSERT_EQ(ribbon.size(), 4u) << "the splitButton is not modelled and left out";
  const RibbonButton* seal = Find(ribbon, u"sealButton");
  ASSERT_NE(seal, nullptr);
  EXPECT_EQ(seal->label, u"Seal");
  EXPECT_EQ(seal->tab, u"testTab");
  EXPECT_EQ(seal->group, u"testGroup");
  EXPECT_EQ(seal->size, u"large");
  EXPECT_TRUE(seal->visible);
  EXPECT_TRUE(seal->hasImage) << "loadImage's picture was taken through IPicture";
  EXPECT_TRUE(Find(ribbon, u"verifyButton")->hasImage);
  EXPECT_FALSE(Find(ribbon, u"hiddenButton")->visible);
  EXPECT_TRUE(Find(ribbon, u"oddButton")->visible) << "an answer that is no VT_BOOL shows the button";
  // Two buttons share the image: it is loaded once.
  EXPECT_EQ(AddinLog({"loadImage"}), std::vector<std::string>{"loadImage seal"});
  EXPECT_EQ(AddinLog({"getVisible"}).size(), 4u);

  const Json::Value dump = Parse(host.Dump());
  ASSERT_EQ(dump["ribbon"].size(), 4u);
  EXPECT_EQ(dump["ribbon"][2]["id"].asString(), "hiddenButton");
  EXPECT_FALSE(dump["ribbon"][2]["visible"].asBool());
  EXPECT_EQ(dump["version"].asString(), "16.0");
  EXPECT_EQ(dump["addins"][0].asString(), "OfficeTest.Connect");
}

TEST_F(HostTest, AClickReachesOnActionWithTheControlsIdAndTheApplicationAsContext) {
  WriteLoadKey(HostKind::Excel);
  winsim::office::Host& host = MakeHost(HostKind::Excel);
  ASSERT_HRESULT(host.Start(), S_OK);
  ASSERT_HRESULT(host.ClickRibbon(u"verifyButton"), S_OK);
  ASSERT_HRESULT(host.ClickRibbon(u"sealButton"), S_OK);
  EXPECT_EQ(AddinLog({"onAction"}),
            (std::vector<std::string>{"onAction verifyButton context=application", "onAction sealButton context=application"}));
  EXPECT_HRESULT(host.ClickRibbon(u"hiddenButton"), DISP_E_MEMBERNOTFOUND);
  EXPECT_HRESULT(host.ClickRibbon(u"noSuchButton"), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(AddinLog({"onAction"}).size(), 2u);
}

TEST_F(HostTest, AVersion11HostShowsTheAddinsCommandBarInsteadOfARibbon) {
  WriteLoadKey(HostKind::Word);
  winsim::office::Host& host = MakeHost(HostKind::Word, u"11.0");
  ASSERT_HRESULT(host.Start(), S_OK);
  EXPECT_FALSE(host.HasRibbon());
  EXPECT_TRUE(AddinLog({"GetCustomUI"}).empty()) << "no ribbon is asked for";
  EXPECT_TRUE(host.Ribbon().empty());
  EXPECT_EQ(AddinLog({"command bar"}), std::vector<std::string>{"command bar added, face pasted"});

  const std::filesystem::path faces = winsim::MachineRoot() / "faces";
  std::filesystem::create_directories(faces);
  const Json::Value dump = Parse(host.Dump(&faces));
  ASSERT_EQ(dump["commandBars"].size(), 1u);
  const Json::Value& bar = dump["commandBars"][0];
  EXPECT_EQ(bar["name"].asString(), "Test Add-in");
  EXPECT_TRUE(bar["visible"].asBool());
  EXPECT_EQ(bar["position"].asInt(), msoBarTop);
  ASSERT_EQ(bar["buttons"].size(), 1u);
  EXPECT_EQ(bar["buttons"][0]["caption"].asString(), "Test &Seal");
  EXPECT_EQ(bar["buttons"][0]["style"].asInt(), msoButtonIconAndCaption);
  EXPECT_EQ(bar["buttons"][0]["tag"].asString(), "seal");
  EXPECT_TRUE(std::filesystem::exists(bar["buttons"][0]["facePng"].asString()));

  // The strip is 50 px high and shows the caption without its accelerator.
  RECT area = host.DocumentArea();
  EXPECT_EQ(area.top, 50);
  winsim::testing::PumpMessages();
  const std::filesystem::path png = std::filesystem::path(std::getenv("WINSIM_ARTIFACTS") ? std::getenv("WINSIM_ARTIFACTS") : ".") /
                                    "host-commandbar-strip.png";
  std::filesystem::create_directories(png.parent_path());
  EXPECT_TRUE(winsim::gdi::SaveScreenPng(png));
  EXPECT_EQ(winsim::gdi::ScreenPixel(2, 2), 0xFFF3F3F3u) << "the strip's band";

  // A user's click by caption fires Click on the button's sinks.
  ASSERT_HRESULT(host.ClickButton(u"Test Seal"), S_OK);
  EXPECT_EQ(AddinLog({"Click"}), std::vector<std::string>{"Click Test &Seal"});
  EXPECT_HRESULT(host.ClickButton(u"Nothing"), DISP_E_MEMBERNOTFOUND);
  EXPECT_HRESULT(host.ClickRibbon(u"sealButton"), DISP_E_MEMBERNOTFOUND);
}

TEST_F(HostTest, TheRibbonStripTakes160PixelsAt96DpiScaledWithTheDpi) {
  for (const auto& [dpi, strip] : {std::pair{96, 160}, std::pair{144, 240}}) {
    winsim::testing::SetScreen(1920, 1080, dpi);
    winsim::office::Host& host = MakeHost(HostKind::Word);
    ASSERT_HRESULT(host.Start(false), S_OK);
    EXPECT_EQ(host.DocumentArea().top, strip) << dpi << " dpi";
    EXPECT_EQ(host.DocumentArea().right, 1920);
    EXPECT_EQ(host.DocumentArea().bottom, 1080);
    host_.reset();
  }
  winsim::testing::SetScreen(1920, 1080, 96);
}

struct WindowCase {
  HostKind kind;
  const char16_t* className;
};

TEST_F(HostTest, TheMainWindowIsTheHostsClassCoversTheScreenAndIsInFront) {
  for (const WindowCase& c : {WindowCase{HostKind::Word, u"OpusApp"}, WindowCase{HostKind::WpsWriter, u"OpusApp"},
                              WindowCase{HostKind::Excel, u"XLMAIN"}, WindowCase{HostKind::Et, u"XLMAIN"}}) {
    winsim::office::Host& host = MakeHost(c.kind);
    ASSERT_HRESULT(host.Start(false), S_OK);
    char16_t name[32] = {};
    GetClassNameW(host.MainWindow(), name, 32);
    EXPECT_EQ(std::u16string(name), c.className);
    EXPECT_EQ(GetForegroundWindow(), host.MainWindow());
    RECT rect{};
    GetWindowRect(host.MainWindow(), &rect);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYSCREEN));
    host_.reset();
  }
}

// Without an add-in, PasteFace of an empty clipboard fails as Office does.
TEST_F(HostTest, PasteFaceWithoutABitmapOnTheClipboardFails) {
  winsim::office::Host& host = MakeHost(HostKind::Word, u"11.0");
  ASSERT_HRESULT(host.Start(false), S_OK);
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  try {
    winsim::com::Ptr<CommandBar> bar = host.CommandBars()->Add();
    winsim::com::Ptr<CommandBarControl> control = bar->GetControls()->Add();
    winsim::com::Ptr<_CommandBarButton> button;
    ASSERT_HRESULT(control->QueryInterface(IID__CommandBarButton, button.OutVoid()), S_OK);
    EXPECT_HRESULT(button->PasteFace(), E_FAIL);
    VARIANT type = winsim::office::detail::Missing();
    type.vt = VT_I4;
    type.lVal = 10;  // a popup control: not modelled
    CommandBarControl* popup = nullptr;
    EXPECT_HRESULT(bar->GetControls()->Add(type, winsim::office::detail::Missing(), winsim::office::detail::Missing(),
                                           winsim::office::detail::Missing(), winsim::office::detail::Missing(), &popup),
                   E_NOTIMPL);
  } catch (const _com_error& error) {
    FAIL() << "raised " << comtest::HresultName(error.Error());
  }
  const auto calls = winsim::office::testing::Calls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) {
    return call.member == "Office.CommandBarButton.PasteFace" && call.result == E_FAIL;
  }));
}

}  // namespace
}  // namespace hosttest
