// What each wrapper calls, in which order, with which dialog code, and what
// it answers, with a full library, a partial one and none.
#include <functional>

#include "BridgeTestSupport.h"
#include "foundation/bridge/UILayerDeviceList.h"

namespace {

using bridge_testing::BridgeTest;
using bridge_testing::FakeWindow;
using dialoglib::testing::CalledEntries;
using dialoglib::testing::CallsOf;
using dialoglib::testing::WriteAnswersText;

// An arbitrary value that no real window stands behind; it is recognised again as 0x5150 in the
// recorded arguments.
const HWND kParent = FakeWindow(0x5150);

// One wrapper that announces a dialog code: the library entry it opens, the code the refresh must
// carry, and the number InitDlg must receive.
struct ModeCase {
  const char* entry;
  MVUILayer::DialogCode code;
  std::int32_t initValue;
  std::function<std::int32_t(MVUILayer&)> run;
};

// Only the paging and QR code wrappers take a number from the caller, here 6 and 3, and it must
// arrive in InitDlg unchanged; the other three pass 0.
std::vector<ModeCase> ModeCases() {
  return {
      {"StartSealDlg", MVUILayer::kSealChoice, 0,
       [](MVUILayer& l) {
         SealDialogInfo s;
         return l.StartSealUILayer(kParent, s);
       }},
      {"PaginSealDlg", MVUILayer::kPagingSealChoice, 6,
       [](MVUILayer& l) {
         SealDialogInfo s;
         DialogOptionValues o;
         return l.PaginSealUILayer(kParent, 6, s, o);
       }},
      {"QRCodeSealDlg", MVUILayer::kQRCodeSealChoice, 3,
       [](MVUILayer& l) {
         SealDialogInfo s;
         return l.QRCodeSealUILayer(kParent, 3, s);
       }},
      {"VerifyPassWordDlg", MVUILayer::kPasswordCheck, 0,
       [](MVUILayer& l) { return l.VerifyPassWordUILayer(kParent, "KEY-1", "seal"); }},
      {"MyAccountDlg", MVUILayer::kAccount, 0, [](MVUILayer& l) { return l.MyAccountUILayer(kParent); }},
  };
}

// Each of these wrappers makes three calls in a fixed order: InitDlg prepares the library,
// RefreshDeivce hands over the code and the devices, and only then does the dialog open. A dialog
// opened earlier would start without its device list.
TEST_F(BridgeTest, ModeWrappersAnnounceTheirDialogBeforeOpeningIt) {
  auto layer = StartBridge();
  // Put straight into the shared list and not through InsertDeivce, so the devices seen below can
  // only have come from the wrapper's own reading of that list.
  GetUILayerDeviceList().Append(bridge_testing::MakeDevice("MT_GM3000", 1));
  for (const ModeCase& c : ModeCases()) {
    dialoglib::testing::ClearCalls();
    c.run(*layer);
    // The comparison covers the whole record, so an extra or repeated call fails as surely as a
    // wrong order.
    ASSERT_EQ((std::vector<std::string>{"InitDlg", "RefreshDeivce", c.entry}), CalledEntries()) << c.entry;
    const Json::Value init = CallsOf("InitDlg").at(0)["args"];
    EXPECT_EQ(0x5150u, init["parent"].asUInt64()) << c.entry;
    EXPECT_EQ(c.initValue, init["value"].asInt()) << c.entry;
    EXPECT_EQ(bridge_testing::kInstallFolderUtf8, init["folder"].asString()) << c.entry;
    const Json::Value refresh = CallsOf("RefreshDeivce").at(0)["args"];
    // The refresh carries the dialog's code, yet the bridge is back at kNoDialog once the wrapper
    // returns: the code holds only while the dialog runs.
    EXPECT_EQ(c.code, refresh["dialog"].asInt()) << c.entry;
    EXPECT_EQ("MT_GM3000", refresh["devices"][0]["name"].asString()) << c.entry;
    EXPECT_EQ(MVUILayer::kNoDialog, layer->GetCurrentDialog()) << c.entry;
  }
  // The account case runs last, so its call is still on record after the loop. This dialog gets
  // the devices as an argument as well as through the refresh.
  EXPECT_EQ("MT_GM3000", CallsOf("MyAccountDlg").at(0)["args"]["devices"][0]["name"].asString());
}

// The counterpart to the test above: these wrappers neither prepare the library nor refresh the
// devices, and they leave the current dialog at kNoDialog throughout.
TEST_F(BridgeTest, OtherWrappersCallOnlyTheirOwnEntry) {
  auto layer = StartBridge();
  struct Case {
    const char* entry;  // null: nothing is called
    std::function<void(MVUILayer&)> run;
  };
  const Case cases[] = {
      {"RudeZedinDlg", [](MVUILayer& l) { l.LoginUILayer(kParent); }},
      {"PassWordDlg", [](MVUILayer& l) { l.PassWordUILayer(kParent); }},
      {"ShowMessageDlg", [](MVUILayer& l) { l.ShowMessageUILayer(kParent, "text", 0); }},
      {"BatchVerificationDlg",
       [](MVUILayer& l) {
         std::vector<SealDialogInfo> s(2);
         l.BatchVerificationUILayer(kParent, s);
       }},
      {"SingleVerificationDlg",
       [](MVUILayer& l) {
         SealDialogInfo s;
         l.SingleVerificationUILayer(kParent, s);
       }},
      {"ParamSetDlg",
       [](MVUILayer& l) {
         DialogOptionValues o;
         l.ParamSetUILayer(kParent, o);
       }},
      {"SealSignMessage",
       [](MVUILayer& l) {
         _Sign_Message_Info r;
         l.SealSignMessageUILayer(r);
       }},
      {"AboutSealDlg", [](MVUILayer& l) { l.AboutSealUILayer(kParent); }},
      {"SmsSignVerDlg", [](MVUILayer& l) { l.SmsSignVerUILayer(kParent); }},
      {"GetSealTime", [](MVUILayer& l) { l.GetSealTimeUILayer(); }},
      {"OpenProgress", [](MVUILayer& l) { l.OpenProgressUILayer(1, "text"); }},
      {"CloseProgress", [](MVUILayer& l) { l.CloseProgressUILayer(); }},
      {nullptr, [](MVUILayer& l) { EXPECT_EQ(0, l.UpdateProgressUILayer(50)); }},
  };
  for (const Case& c : cases) {
    dialoglib::testing::ClearCalls();
    c.run(*layer);
    // A null entry expects an empty record: UpdateProgressUILayer answers 0 without calling the
    // library, even though its entry is bound.
    const std::vector<std::string> expected = c.entry ? std::vector<std::string>{c.entry} : std::vector<std::string>{};
    EXPECT_EQ(expected, CalledEntries()) << (c.entry ? c.entry : "UpdateProgress");
    EXPECT_EQ(MVUILayer::kNoDialog, layer->GetCurrentDialog());
  }
  // Naming only the second record shows that the whole list is handed over and keeps its order; a
  // wrapper that passed just the first would be caught by the size.
  std::vector<SealDialogInfo> seals(2);
  seals[1].SealName = "second";
  layer->BatchVerificationUILayer(kParent, seals);
  const Json::Value listed = CallsOf("BatchVerificationDlg").at(0)["args"]["seals"];
  ASSERT_EQ(2u, listed.size());
  EXPECT_EQ("second", listed[1]["SealName"].asString());
}

// Prepares an answer for each kind of result and checks that it comes out of the wrapper
// unchanged, whether as a return value, in a record passed by the caller or in the account kept by
// the bridge.
TEST_F(BridgeTest, WrappersPassTheLibrarysAnswersOn) {
  auto layer = StartBridge();
  WriteAnswersText(R"({
    "account": {"authenName": "张三", "token": "t-1"},
    "seal": {"SealName": "合同章", "SealImageBase64": "QUJD"},
    "passwordCheck": 0, "smsCheck": 0, "messageResult": 6,
    "sign": {"code": 51003}, "sealTime": "2024-01-02 03:04:05",
    "settings": {"AtomizePower": 5}
  })");
  EXPECT_EQ(0, layer->LoginUILayer(kParent));
  // The prepared answer is UTF-8, where these two characters take six bytes; the account holds
  // them in the ANSI code page as four.
  EXPECT_EQ("\xD5\xC5\xC8\xFD", layer->GetAccount().authenName);  // GBK
  EXPECT_EQ("t-1", layer->GetAccount().token);

  SealDialogInfo seal;
  EXPECT_EQ(0, layer->StartSealUILayer(kParent, seal));
  EXPECT_EQ("QUJD", seal.SealImageBase64);

  EXPECT_EQ(0, layer->VerifyPassWordUILayer(kParent, "K", "N"));
  EXPECT_EQ(0, layer->SmsSignVerUILayer(kParent));
  // Results are not reduced to success or failure: the button number 6 here and the server code
  // 51003 below reach the caller as they are.
  EXPECT_EQ(6, layer->ShowMessageUILayer(kParent, "text", 0));
  _Sign_Message_Info request;
  EXPECT_EQ(51003, layer->SealSignMessageUILayer(request));
  EXPECT_EQ("2024-01-02 03:04:05", layer->GetSealTimeUILayer());
  DialogOptionValues options;
  EXPECT_EQ(0, layer->ParamSetUILayer(kParent, options));
  EXPECT_EQ(5, options.AtomizePower);

  // Read after all the calls, since this is a copy of the log and not a view that grows with it.
  const std::vector<std::string> lines = AddinLogLines();
  auto has = [&](const char* text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  };
  EXPECT_TRUE(has("[SetupEleSeal LoginUILayer begin]"));
  EXPECT_TRUE(has("[SetupEleSeal LoginUILayer end]"));
}

// SetUp left the answers empty, so every dialog here behaves as if cancelled. Wrappers whose
// result is the user's decision then give -1, whereas the seal choice and the login still give 0,
// and the caller must look at the record or the account to tell.
TEST_F(BridgeTest, CancelledDialogsKeepThePresetResults) {
  auto layer = StartBridge();
  SealDialogInfo seal;
  EXPECT_EQ(0, layer->StartSealUILayer(kParent, seal)) << "a cancel is told by the record, not the result";
  EXPECT_TRUE(seal.SealName.empty());
  EXPECT_EQ(-1, layer->VerifyPassWordUILayer(kParent, "K", "N"));
  EXPECT_EQ(-1, layer->SmsSignVerUILayer(kParent));
  EXPECT_EQ(-1, layer->ShowMessageUILayer(kParent, "text", 0));
  EXPECT_EQ("", layer->GetSealTimeUILayer());
  EXPECT_EQ(0, layer->LoginUILayer(kParent));
  EXPECT_TRUE(layer->GetAccount().authenName.empty());
}

// Fixes the value for a missing entry, which depends on the wrapper: -1 for the dialogs, -10 for
// signing, an empty text for the time and 0 for the three progress calls.
TEST_F(BridgeTest, WithoutALibraryEveryWrapperAnswersItsMissingValue) {
  dialoglib::testing::UninstallDialogLibrary();
  MVUILayer layer;
  // The failed start is expected; the bridge must remain usable afterwards, so every wrapper is
  // called on it.
  ASSERT_EQ(-1, layer.InitUILayer());
  SealDialogInfo seal;
  DialogOptionValues options;
  std::vector<SealDialogInfo> seals;
  _Sign_Message_Info request;
  EXPECT_EQ(-1, layer.LoginUILayer(kParent));
  EXPECT_EQ(-1, layer.VerifyPassWordUILayer(kParent, "K", "N"));
  EXPECT_EQ(-1, layer.PassWordUILayer(kParent));
  EXPECT_EQ(-1, layer.ShowMessageUILayer(kParent, "text", 0));
  EXPECT_EQ(-1, layer.StartSealUILayer(kParent, seal));
  EXPECT_EQ(-1, layer.PaginSealUILayer(kParent, 2, seal, options));
  EXPECT_EQ(-1, layer.QRCodeSealUILayer(kParent, 2, seal));
  EXPECT_EQ(-1, layer.BatchVerificationUILayer(kParent, seals));
  EXPECT_EQ(-1, layer.SingleVerificationUILayer(kParent, seal));
  EXPECT_EQ(-1, layer.ParamSetUILayer(kParent, options));
  EXPECT_EQ(-10, layer.SealSignMessageUILayer(request));
  EXPECT_EQ(-1, layer.MyAccountUILayer(kParent));
  EXPECT_EQ(-1, layer.AboutSealUILayer(kParent));
  EXPECT_EQ(-1, layer.SmsSignVerUILayer(kParent));
  EXPECT_EQ("", layer.GetSealTimeUILayer());
  EXPECT_EQ(0, layer.OpenProgressUILayer(1, "text"));
  EXPECT_EQ(0, layer.UpdateProgressUILayer(1));
  EXPECT_EQ(0, layer.CloseProgressUILayer());
  // No library hears of this arrival, but the record must be there for a dialog opened later.
  layer.InsertDeivce(bridge_testing::MakeDevice("MT_GM3000", 1));
  EXPECT_EQ(1u, GetUILayerDeviceList().Copy().size()) << "the list is kept even without a library";
  EXPECT_TRUE(CalledEntries().empty());
  // Two calls were given these options, but no dialog ran to fill them in, so AtomizePower is -10
  // and not a value from a dialog.
  EXPECT_EQ(-10, options.AtomizePower);
  // The login's begin line is written before the entry is looked for, so it
  // is there even without the entry; the end line is not.
  const std::vector<std::string> lines = AddinLogLines();
  // Counts instead of merely searching, so that a begin line written twice would also fail.
  const auto count = [&](const char* text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  };
  EXPECT_EQ(1, count("[SetupEleSeal LoginUILayer begin]"));
  EXPECT_EQ(0, count("[SetupEleSeal LoginUILayer end]"));
}

// InitDlg and RefreshDeivce only prepare a dialog, so their absence must not keep it from opening
// or change its result of 0.
TEST_F(BridgeTest, MissingHelperEntriesAreSkippedButTheDialogRuns) {
  auto layer = StartBridge(DIALOGLIB_no_InitDlg_RefreshDeivce);
  SealDialogInfo seal;
  EXPECT_EQ(0, layer->StartSealUILayer(kParent, seal));
  layer->InsertDeivce(bridge_testing::MakeDevice("MT_GM3000", 1));
  EXPECT_EQ(0, layer->MyAccountUILayer(kParent));
  EXPECT_EQ((std::vector<std::string>{"InitLog", "StartSealDlg", "MyAccountDlg"}), CalledEntries());
  // With no refresh available, the device still reaches the account dialog through its own
  // argument.
  EXPECT_EQ(1u, CallsOf("MyAccountDlg").at(0)["args"]["devices"].size());
}

// Each wrapper looks for its own entry, so a library that lacks two of them loses just those two
// functions.
TEST_F(BridgeTest, MissingSigningEntriesGiveMinusTenAndAnEmptyTime) {
  auto layer = StartBridge(DIALOGLIB_no_SealSignMessage_GetSealTime);
  // The answers describe a successful signing and a valid time on purpose: -10 and the empty text
  // can then only come from the missing entries.
  WriteAnswersText(R"({"sign": {"code": 0, "r": "r", "s": "s", "timestamp": "t"}, "sealTime": "now", "smsCheck": 0})");
  _Sign_Message_Info request;
  EXPECT_EQ(-10, layer->SealSignMessageUILayer(request));
  EXPECT_EQ("", layer->GetSealTimeUILayer());
  EXPECT_EQ(0, layer->SmsSignVerUILayer(kParent)) << "the other wrappers are unaffected";
  EXPECT_EQ((std::vector<std::string>{"InitLog", "SmsSignVerDlg"}), CalledEntries());
}

}  // namespace
