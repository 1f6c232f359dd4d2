// Device hand-overs: which records are listed, which are removed, and a
// device change that arrives while a dialog is open on the UI thread.
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "BridgeTestSupport.h"
#include "foundation/bridge/UILayerDeviceList.h"
#include "test_environment.h"

namespace {

using bridge_testing::BridgeTest;
using bridge_testing::MakeDevice;
using dialoglib::testing::CallsOf;

// Reads the shared list itself, to be set against what the library was told. Each name is taken up
// to its first zero byte, so this suits only names shorter than the field.
std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  for (const DeviceChangeRecord& record : GetUILayerDeviceList().Copy()) names.emplace_back(record.device.name);
  return names;
}

// The names in a "devices" array recorded from a library call, in the order in which they were
// passed.
std::vector<std::string> NamesIn(const Json::Value& devices) {
  std::vector<std::string> names;
  for (const Json::Value& device : devices) names.push_back(device["name"].asString());
  return names;
}

// Only state 1 puts a device on the list, while states 2 and -1 are left out; even so, each of the
// three arrivals makes the library refresh, with no dialog open.
TEST_F(BridgeTest, OnlyReadyKeysAreListedButEveryArrivalRefreshes) {
  auto layer = StartBridge();
  struct Case {
    const char* name;
    std::int32_t state;
    bool listed;
  };
  const Case cases[] = {{"MT_GM3000", 1, true}, {"HT_Key", 2, false}, {"Video", -1, false}};
  std::size_t refreshes = 0;
  for (const Case& c : cases) {
    layer->InsertDeivce(MakeDevice(c.name, c.state));
    const std::vector<Json::Value> calls = CallsOf("RefreshDeivce");
    ASSERT_EQ(++refreshes, calls.size()) << c.name;
    EXPECT_EQ(MVUILayer::kNoDialog, calls.back()["args"]["dialog"].asInt());
    // The one ready key arrives first, so the expected list is the same after all three rounds.
    EXPECT_EQ(std::vector<std::string>{"MT_GM3000"}, NamesIn(calls.back()["args"]["devices"])) << c.name;
  }
  EXPECT_EQ(std::vector<std::string>{"MT_GM3000"}, ListedNames());
}

// Three records share one name, with others before, between and after them. One removal must take
// all three and keep the order of the rest.
TEST_F(BridgeTest, RemovalTakesEveryRecordOfTheName) {
  auto layer = StartBridge();
  for (const char* name : {"A_Key", "MT_GM3000", "MT_GM3000", "B_Key", "MT_GM3000"})
    layer->InsertDeivce(MakeDevice(name, 1));
  DeviceChangeRecord removed = MakeDevice("MT_GM3000", 1);
  // MakeDevice sets action to 1, so the departure is marked here by hand.
  removed.action = 0;
  layer->RemoveDeivce(removed);
  EXPECT_EQ((std::vector<std::string>{"A_Key", "B_Key"}), ListedNames());
  EXPECT_EQ((std::vector<std::string>{"A_Key", "B_Key"}), NamesIn(CallsOf("RefreshDeivce").back()["args"]["devices"]));

  layer->RemoveDeivce(MakeDevice("Nobody", 1));
  // Five arrivals and two removals make seven refreshes, the last of them for a name that was
  // never listed.
  EXPECT_EQ(7u, CallsOf("RefreshDeivce").size()) << "a removal of an unknown device still refreshes";
}

TEST_F(BridgeTest, NamesFillingTheWholeFieldAreComparedWithinIt) {
  // The fields after the name are not zero and differ between the record
  // that arrived and the one that leaves: a comparison that ran past the
  // name's field would see two different names.
  const auto withIds = [](const std::string& name, const char16_t* pid, const char16_t* vid) {
    DeviceChangeRecord record = MakeDevice(name, 1);
    // Five units are the four characters of the literal and its terminating zero.
    std::char_traits<char16_t>::copy(record.device.pid, pid, 5);
    std::char_traits<char16_t>::copy(record.device.vid, vid, 5);
    return record;
  };
  auto layer = StartBridge();
  const std::string longName(128, 'K');  // no terminating zero inside the field
  layer->InsertDeivce(withIds(longName, u"1A2B", u"096E"));
  // This name differs from the first only in the last byte of the field, where it has no 'K'. A
  // comparison that stopped one byte early would remove both records.
  layer->InsertDeivce(withIds(longName.substr(0, 127), u"1A2B", u"096E"));
  layer->RemoveDeivce(withIds(longName, u"5C6D", u"1EA8"));
  const std::vector<DeviceChangeRecord> left = GetUILayerDeviceList().Copy();
  ASSERT_EQ(1u, left.size());
  // The survivor must be the shorter name, which leaves the last byte of its field for the
  // terminating zero; strlen could not be used on the 128-byte one.
  EXPECT_EQ(127u, std::strlen(left[0].device.name));
}

// The name is made of format directives. Were it used as a format, "%s" and "%n" would reach for
// arguments that do not exist, so the log line must show it character for character.
TEST_F(BridgeTest, DeviceNamesAreLoggedAsTextNotAsFormats) {
  auto layer = StartBridge();
  layer->InsertDeivce(MakeDevice("%s%n%x{}", 1));
  const std::vector<std::string> lines = AddinLogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("Profiler Start - Name: [SetupEleSeal InsertDeivce %s%n%x{}]") != std::string::npos;
  }));
}

// A device arrives on the watcher thread while the UI thread is inside a
// dialog: the library hears of it at once, with the code of that dialog.
TEST_F(BridgeTest, ADeviceChangeDuringADialogReachesTheLibraryWithItsCode) {
  // Two of the wrappers announce a dialog code of their own; the login and the SMS check do not,
  // so a refresh during those must carry kNoDialog.
  struct Case {
    const char* entry;
    std::int32_t code;
    std::function<void(MVUILayer&)> run;
  };
  const Case cases[] = {
      {"StartSealDlg", MVUILayer::kSealChoice,
       [](MVUILayer& l) {
         SealDialogInfo s;
         l.StartSealUILayer(nullptr, s);
       }},
      {"MyAccountDlg", MVUILayer::kAccount, [](MVUILayer& l) { l.MyAccountUILayer(nullptr); }},
      {"RudeZedinDlg", MVUILayer::kNoDialog, [](MVUILayer& l) { l.LoginUILayer(nullptr); }},
      {"SmsSignVerDlg", MVUILayer::kNoDialog, [](MVUILayer& l) { l.SmsSignVerUILayer(nullptr); }},
  };
  auto layer = StartBridge();
  for (const Case& c : cases) {
    // Every round starts with an empty list and no recorded calls, so the single device and the
    // counts below belong to this dialog alone.
    GetUILayerDeviceList().Clear();
    dialoglib::testing::ClearCalls();
    // The dialog named under "hold" stays open until this file exists, which lets the test decide
    // when it closes. The name includes the entry, so one round's file cannot release the next
    // round's dialog.
    const std::filesystem::path release = winsim::testing::Sandbox() / (std::string("release-") + c.entry);
    Json::Value answers;
    answers["hold"][c.entry] = release.string();
    dialoglib::testing::WriteAnswers(answers);

    std::thread ui([&] { c.run(*layer); });
    // The entry's recorded call shows that the dialog is open; the deadline keeps a dialog that
    // never opens from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CallsOf(c.entry).empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(CallsOf(c.entry).empty()) << c.entry << " never opened";
    EXPECT_EQ(c.code, layer->GetCurrentDialog()) << c.entry;

    // Counted only once the dialog is open, because a wrapper with a code of its own has already
    // sent one refresh before opening. For StartSealDlg the count goes from 1 to 2, for
    // RudeZedinDlg from 0 to 1.
    const std::size_t refreshesBefore = CallsOf("RefreshDeivce").size();
    std::thread watcher([&] { layer->InsertDeivce(MakeDevice("MT_GM3000", 1)); });
    // Joined while the dialog is still held: an InsertDeivce that waited for the dialog to close
    // would never return here.
    watcher.join();
    const std::vector<Json::Value> refreshes = CallsOf("RefreshDeivce");
    ASSERT_EQ(refreshesBefore + 1, refreshes.size()) << c.entry;
    EXPECT_EQ(c.code, refreshes.back()["args"]["dialog"].asInt()) << c.entry;
    EXPECT_EQ(std::vector<std::string>{"MT_GM3000"}, NamesIn(refreshes.back()["args"]["devices"])) << c.entry;

    // Creating the file lets the dialog return. The code is checked after the join, when the
    // wrapper has finished and put kNoDialog back.
    std::ofstream(release).put('\n');
    ui.join();
    EXPECT_EQ(MVUILayer::kNoDialog, layer->GetCurrentDialog()) << c.entry;
  }
}

}  // namespace
