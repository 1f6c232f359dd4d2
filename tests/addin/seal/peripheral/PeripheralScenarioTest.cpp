// The manager as the start-up runs it: cameras and the scanner on the bus,
// the device file, its log and debug texts, and stopping the device threads.
#include <winsim/machine.h>
#include <winsim/usb_bus.h>

#include <algorithm>
#include <fstream>
#include <future>

#include "PeripheralTestSupport.h"
#include "dialoglib/DialogLibTesting.h"
#include "test_environment.h"
#include "seal/peripheral/PeripheralManager.h"

namespace {

using namespace peripheral_test;

// A line matches when the text occurs anywhere in it, so callers need not know what else the log
// puts on that line.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST_F(PeripheralTest, ACameraIsStoredOnceAndRemovedAgain) {
  StartManager();
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"0925", "1299", "CAM1"}));
  // The callback runs on the manager's side while the test goes on, so the record must be waited
  // for. Reading HandedOver()[0] without it could index an empty list.
  ASSERT_TRUE(WaitForHandOvers(1));
  DeviceChangeRecord camera = HandedOver()[0];
  EXPECT_EQ(1, camera.action);
  EXPECT_EQ(DeviceKind_ZLVideo, camera.device.kind);
  EXPECT_EQ(-1, camera.device.state);
  EXPECT_EQ("Video", NameOf(camera));
  EXPECT_EQ(u"Zhelin Video", SerialOf(camera));
  // The callback stores the record before it calls the bridge, so a handed-over record does not
  // yet mean that the dialog library was called. The refresh needs its own wait.
  ASSERT_TRUE(WaitUntil([] { return RefreshedLists().size() == 1; }));
  EXPECT_TRUE(RefreshedLists()[0].empty()) << "the bridge lists ready keys only";

  // A second camera of the kind is the same device.
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"0925", "1299", "CAM2"}));
  ASSERT_TRUE(winsim::testing::UnplugUsbDevice("0925", "1299", "CAM1"));
  // Two records in total: plugging CAM2 added none, so the second is the removal, with action 0.
  // Had CAM2 been handed over, index 1 would hold an arrival and the next check would fail.
  ASSERT_TRUE(WaitForHandOvers(2));
  EXPECT_EQ(0, HandedOver()[1].action);
  EXPECT_EQ(u"Zhelin Video", SerialOf(HandedOver()[1]));
  EXPECT_TRUE(Contains(DeviceLogLines(), "RefreshDeviceInfo LabelZLVideo begin"));
}

TEST_F(PeripheralTest, AScannerIsParsedButNeverActedOn) {
  StartManager();
  // Drops the start-up texts, so that the count of 2 below covers just the scanner's and the
  // camera's arrival.
  winsim::testing::ClearDebugOutput();
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"04B8", "014A", "SCAN1"}));
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"0AC8", "3420", "CAM1"}));  // a camera after it is still seen
  ASSERT_TRUE(WaitForHandOvers(1));
  // The scanner was plugged first, yet the first record is the camera's, which shows that the
  // scanner was passed over.
  EXPECT_EQ(DeviceKind_KHVideo, HandedOver()[0].device.kind);
  const std::vector<std::string> debug = winsim::testing::DebugOutput();
  EXPECT_EQ(2, std::count(debug.begin(), debug.end(), "[UKM]header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE"));
  EXPECT_FALSE(Contains(DeviceLogLines(), "EPSON"));
  EXPECT_TRUE(Contains(DeviceLogLines(), "RefreshDeviceInfo LabelKHVideo begin"));
}

TEST_F(PeripheralTest, StartUpLogsTheDeviceFileAndRegistersFourClasses) {
  StartManager();
  const std::vector<std::string> lines = DeviceLogLines();
  // "：" in the ANSI code page.
  EXPECT_TRUE(Contains(lines, "InitDeviceList begin DLV \xA3\xBA" + kInstallFolder + "DLV.xml"));
  EXPECT_TRUE(Contains(lines, "InitDeviceList end DLV \xA3\xBA" + kInstallFolder + "DLV.xml"));
  EXPECT_TRUE(Contains(lines, "EnumPeripheralDeviceInfoByGUID begin"));
  const auto registrations = winsim::testing::DeviceNotificationRegistrations();
  // StartManager returned only after four registrations were there, so this needs no wait. The
  // debug text may still be on its way, hence the WaitUntil below.
  ASSERT_EQ(4u, registrations.size());
  EXPECT_EQ("{A5DCBF10-6530-11D2-901F-00C04FB951ED}", winsim::testing::GuidText(registrations[0].classGuid));
  EXPECT_EQ("{784126BF-4190-11D4-B5C2-00C04F687A67}", winsim::testing::GuidText(registrations[3].classGuid));
  // Sent right after the fourth registration.
  EXPECT_TRUE(WaitUntil([] {
    const std::vector<std::string> debug = winsim::testing::DebugOutput();
    return std::find(debug.begin(), debug.end(),
                     "[UKM]bool __stdcall doRegisterUSBNotify(HWND hwnd, HDEVNOTIFY DevNotify[]) OK") != debug.end();
  }));
}

TEST_F(PeripheralTest, WithoutADeviceFileNothingIsActedOnButTheWindowListens) {
  // SetUp put a good copy there. It has to go before StartManager, because the device list is read
  // during the start.
  std::filesystem::remove(winsim::ToHostPath(std::string_view(kInstallFolder)) / "DLV.xml");
  NewKey("K1");
  StartManager();
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"0925", "1299", "CAM1"}));
  ASSERT_TRUE(winsim::testing::UnplugUsbDevice("055C", "E618", "K1"));
  // That nothing comes can only be shown by letting the limit run out, so a passing test spends
  // the whole half second here. The default of 20 seconds would be wasted time.
  EXPECT_FALSE(WaitForHandOvers(1, std::chrono::milliseconds(500)));
  EXPECT_TRUE(skf::testing::Calls().empty()) << "no key library was loaded";
}

TEST_F(PeripheralTest, ADeviceFileThatIsNotXmlActsLikeAMissingOne) {
  // Opening the file truncates the good copy from SetUp. The stream is a temporary that closes at
  // the end of the statement, so the text is on disk before the manager starts. Both elements stay
  // unclosed, which no XML parser may accept.
  std::ofstream(winsim::ToHostPath(std::string_view(kInstallFolder)) / "DLV.xml") << "<DEVICELISTCONFIG><ITEM>";
  StartManager();
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"0925", "1299", "CAM1"}));
  EXPECT_FALSE(WaitForHandOvers(1, std::chrono::milliseconds(500)));
}

TEST_F(PeripheralTest, StoppingWaitsForAHandOverUnderWayAndEndsThemAll) {
  const std::string release = winsim::testing::Sandbox().string() + "/release-refresh";
  Json::Value answers(Json::objectValue);
  // RefreshDeivce is held until this file exists, which keeps a callback busy for as long as the
  // test wants. The answers must be written before the camera is plugged.
  answers["hold"]["RefreshDeivce"] = release;
  dialoglib::testing::WriteAnswers(answers);
  StartManager();
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"0925", "1299", "CAM1"}));
  ASSERT_TRUE(WaitForHandOvers(1));  // the callback is inside RefreshDeivce now

  // The stop blocks, so it runs on its own thread. The future's destructor waits for the task as
  // well, so no path may leave the test before the release file is written; that is why the next
  // check is an EXPECT and not an ASSERT.
  auto stopped = std::async(std::launch::async, [] { CPeripheralManager::StopDeviceThreads(); });
  EXPECT_EQ(std::future_status::timeout, stopped.wait_for(std::chrono::milliseconds(300)))
      << "the dialog library is still in use";
  std::ofstream(release) << "go";
  EXPECT_EQ(std::future_status::ready, stopped.wait_for(std::chrono::seconds(10)));

  // Nothing more is handed over (and the stopped window answers nothing).
  winsim::testing::SetDeviceChangeTimeout(200);
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"0AC8", "3420", "CAM2"}));
  // CAM1's record is still in the list, so a hand-over of CAM2 would be the second one.
  EXPECT_FALSE(WaitForHandOvers(2, std::chrono::milliseconds(500)));
  EXPECT_EQ(1u, dialoglib::testing::CallsOf("RefreshDeivce").size());
}

}  // namespace
