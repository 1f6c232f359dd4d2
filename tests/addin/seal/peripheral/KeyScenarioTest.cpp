// USB keys through the manager: keys present at start-up and arriving,
// known keys, removals, key set-up, hostile or broken key libraries, and
// changes that come close together.
#include <winsim/machine.h>
#include <winsim/usb_bus.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "PeripheralTestSupport.h"
#include "SkfBinding.h"
#include "dialoglib/DialogLibTesting.h"
#include "seal/peripheral/PeripheralManager.h"
#include "test_environment.h"

namespace {

using namespace peripheral_test;
using skf::testing::Build;
using Names = std::vector<std::string>;

// Checks the application that set-up writes to a new key. A failing ASSERT leaves just this
// helper; the calling test runs on.
void ExpectKeyApplication(const std::string& serial) {
  const auto key = skf::testing::ReadKey(serial);
  ASSERT_TRUE(key);
  ASSERT_EQ(1u, key->applications.size());
  const auto& application = key->applications[0];
  EXPECT_EQ("HLVNAPP", application.name);
  EXPECT_EQ("QRTW%^&*8075", application.adminPin);
  EXPECT_EQ(6u, application.adminRetries);
  EXPECT_EQ("480762", application.userPin);
  EXPECT_EQ(15u, application.userRetries);
  EXPECT_EQ(255u, application.createFileRights);
}

// Searches inside the lines, so a secret embedded in a longer message is found too.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(PeripheralTest, ANewKeyAtStartUpIsSetUpAndListed) {
  const std::string name = NewKey("S1");
  // Starting after NewKey makes this the start-up path; the arrival tests call the two in the
  // other order.
  StartManager();
  // Passes and hand-overs run beside the test, so it polls for the refreshed list before it reads
  // the records.
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 1; }));
  EXPECT_EQ(Names{name}, RefreshedLists()[0]);
  const DeviceChangeRecord record = HandedOver()[0];
  EXPECT_EQ(1, record.action);
  EXPECT_EQ(DeviceKind_MT_GM3000, record.device.kind);
  EXPECT_EQ(1, record.device.state);
  EXPECT_EQ(u"S1", SerialOf(record));
  EXPECT_EQ(u"C:\\Program Files\\Vantrel\\mtoken_gm3000_x86.dll", std::u16string(record.device.library));
  EXPECT_EQ(0u, record.device.deviceHandle);
  ExpectKeyApplication("S1");
  // The key's secrets reach no log.
  for (const auto& lines : {DeviceLogLines(), winsim::testing::DebugOutput()})
    for (const char* secret : {"480762", "QRTW", "5830917246208395"}) EXPECT_FALSE(AnyLineHas(lines, secret)) << secret;
  // The key library's record of its calls must not show the user PIN either.
  std::ifstream calls(winsim::MachineRoot() / "usbkeys" / "calls.jsonl");
  const std::string callText((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::string::npos, callText.find("480762"));
}

TEST_F(PeripheralTest, AnArrivingKeyIsHandedOverOnceEvenWhenAnnouncedAgain) {
  StartManager();
  const std::string name = NewKey("A1", Build::SkfApi);
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 1; }));
  EXPECT_EQ(Names{name}, RefreshedLists()[0]);
  EXPECT_EQ(DeviceKind_HT_Key, HandedOver()[0].device.kind);
  EXPECT_EQ(u"C:\\Program Files\\Vantrel\\SKFAPI30718_x86.dll", std::u16string(HandedOver()[0].device.library));
  ExpectKeyApplication("A1");

  // Another device of the kind that is no key: the pass lists the known key only.
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"5448", "0004", "NOTAKEY"}));
  // The plugged device has the ids of the HT_Key kind, so it starts another pass. That pass finds
  // A1 already listed, and nothing more is handed over.
  EXPECT_FALSE(WaitForHandOvers(2, std::chrono::milliseconds(500)));
  // One connect belongs to the arrival and one to the pass for the other device.
  EXPECT_EQ(2u, skf::testing::CallsOf("SKF_ConnectDev").size()) << "the known key was read again";
}

TEST_F(PeripheralTest, KeysAlreadySetUpAreOpenedAndTheirFileGivesTheState) {
  // The third argument gives the key an application beforehand, and the true in the next call adds
  // the file that leads to state 2.
  const std::string ready = NewKey("R1", Build::MToken, std::string("HLVNAPP"));
  const std::string other = NewKey("R2", Build::MToken, std::string("VENDORAPP"), true);
  StartManager();
  ASSERT_TRUE(WaitForHandOvers(2));
  EXPECT_EQ(1, HandedOver()[0].device.state);
  EXPECT_EQ(2, HandedOver()[1].device.state) << "its application holds file 4";
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 2; }));
  EXPECT_EQ(Names{ready}, RefreshedLists()[1]) << "a key in state 2 is not listed";
  // Both keys bring an application, so set-up must not create another.
  EXPECT_TRUE(skf::testing::CallsOf("SKF_CreateApplication").empty());
  EXPECT_EQ("VENDORAPP", skf::testing::ReadKey("R2")->applications[0].name) << "any first application is opened";
}

TEST_F(PeripheralTest, RemovingOneOfTwoKeysAndThenTheLast) {
  const std::string first = NewKey("K1");
  const std::string second = NewKey("K2");
  StartManager();
  // A refresh follows each hand-over, so lists 0 and 1 come from the arrivals, 2 and 3 from the
  // removals, and HandedOver uses the same indexes.
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 2; }));
  EXPECT_EQ((Names{first, second}), RefreshedLists()[1]);

  ASSERT_TRUE(skf::testing::UnplugKey("K2"));
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 3; }));
  EXPECT_EQ(Names{first}, RefreshedLists()[2]);
  EXPECT_EQ(0, HandedOver()[2].action);
  EXPECT_EQ(u"K2", SerialOf(HandedOver()[2]));

  ASSERT_TRUE(skf::testing::UnplugKey("K1"));
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 4; }));
  EXPECT_TRUE(RefreshedLists()[3].empty());
  EXPECT_EQ(u"K1", SerialOf(HandedOver()[3]));
  // Removing the last key must not bring a further hand-over, such as one for a blank record.
  EXPECT_FALSE(WaitForHandOvers(5, std::chrono::milliseconds(300)));
}

TEST_F(PeripheralTest, TwoKeysAtOnceBothReachTheDialogLibrary) {
  // The first hand-over stays inside RefreshDeivce while the second key is stored.
  const std::string release = winsim::testing::Sandbox().string() + "/release-refresh";
  Json::Value answers(Json::objectValue);
  answers["hold"]["RefreshDeivce"] = release;
  // The answers have to be written before the manager starts, as the first refresh is the call to
  // be held until the release file appears.
  dialoglib::testing::WriteAnswers(answers);
  const std::string first = NewKey("T1");
  const std::string second = NewKey("T2");
  StartManager();
  ASSERT_TRUE(WaitForHandOvers(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the second key's pass ends meanwhile
  std::ofstream(release) << "go";
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 2; }));
  // The held refresh shows T1 alone; the next one, made after the release, has both, so the key
  // stored in the meantime was not lost.
  EXPECT_EQ(Names{first}, RefreshedLists()[0]);
  EXPECT_EQ((Names{first, second}), RefreshedLists()[1]);
}

TEST_F(PeripheralTest, ALibraryWithoutCloseHandleIsRefused) {
  const std::filesystem::path folder = winsim::ToHostPath(std::string_view(kInstallFolder));
  std::filesystem::copy_file(SKF_NO_CLOSEHANDLE_FILE, folder / "mtoken_gm3000_x86.dll",
                             std::filesystem::copy_options::overwrite_existing);
  SkfFunctionTable table;
  // An incomplete library and a missing one give different codes, 0xA013 and 0xA009.
  EXPECT_EQ(0xA013u, LoadSkfLibrary(table, u"C:\\Program Files\\Vantrel\\mtoken_gm3000_x86.dll"));
  EXPECT_EQ(0xA009u, LoadSkfLibrary(table, u"C:\\Program Files\\Vantrel\\missing.dll"));
  // One key is there at start-up and one arrives later, so both paths meet the refused library.
  NewKey("N1");
  StartManager();
  NewKey("N2");
  EXPECT_FALSE(WaitForHandOvers(1, std::chrono::milliseconds(500)));
  EXPECT_TRUE(skf::testing::Calls().empty()) << "no entry of it was called";
}

TEST_F(PeripheralTest, AnEnumDevThatKeepsFailingDoesNotBlockALaterArrival) {
  StartManager();
  skf::testing::Faults faults;
  // The rule fails SKF_EnumDev until ClearFaults, so the pass for F1 tries 50 times and gives up.
  // Because NewKey returns after that, the count can be checked without waiting.
  faults.rules = {{"SKF_EnumDev", 1, -1, SAR_FAIL, false}};
  skf::testing::SetFaults(faults);
  NewKey("F1");  // returns once the arrival's pass gave up
  EXPECT_EQ(50u, skf::testing::CallsOf("SKF_EnumDev").size());
  EXPECT_TRUE(HandedOver().empty());
  skf::testing::ClearFaults();
  const std::string second = NewKey("F2");
  // The arrival of F2 starts a pass that also picks up F1, missed before. F1 is handed over first,
  // so the lists grow from one name to two.
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 2; }));
  EXPECT_EQ(Names{"USBKEY-F1"}, RefreshedLists()[0]);
  EXPECT_EQ((Names{"USBKEY-F1", second}), RefreshedLists()[1]);
}

TEST_F(PeripheralTest, HostileLengthsFromTheKeyLibraryAreBounded) {
  const std::string name = NewKey("H1", Build::MToken, std::string("HLVNAPP"));
  skf::testing::Faults faults;
  // The library claims 5000 bytes for the device list; the key's name must still come out right.
  faults.enumDevReportedLength = 5000;  // more than the buffer holds
  faults.enumAppZeroLength = true;      // although the key has an application
  skf::testing::SetFaults(faults);
  StartManager();
  ASSERT_TRUE(WaitForHandOvers(1));
  EXPECT_EQ(name, NameOf(HandedOver()[0]));
  EXPECT_EQ(1, HandedOver()[0].device.state) << "its application could not be opened";
  // Seeing no application, the pass tries to create one, which the library refuses because the key
  // has one already. The key is still handed over, in state 1, and keeps its single application.
  const auto created = skf::testing::CallsOf("SKF_CreateApplication");
  ASSERT_EQ(1u, created.size());
  EXPECT_EQ(SAR_APPLICATION_EXISTS, created[0]["result"].asUInt());
  EXPECT_EQ(1u, skf::testing::ReadKey("H1")->applications.size());
}

TEST_F(PeripheralTest, AKeyThatCannotBeLockedEndsThePassAndIsReleased) {
  NewKey("L1");
  skf::testing::Faults faults;
  faults.rules = {{"SKF_LockDev", 1, 1, SAR_TIMEOUTERR, false}};
  skf::testing::SetFaults(faults);
  StartManager();
  // The disconnect shows that the pass has let go of the key; the further 300 ms then show that no
  // hand-over follows.
  ASSERT_TRUE(WaitUntil([] { return !skf::testing::CallsOf("SKF_DisConnectDev").empty(); }));
  EXPECT_FALSE(WaitForHandOvers(1, std::chrono::milliseconds(300)));
  // Every connection made was closed again.
  EXPECT_EQ(skf::testing::CallsOf("SKF_ConnectDev").size(), skf::testing::CallsOf("SKF_DisConnectDev").size());
}

}  // namespace
