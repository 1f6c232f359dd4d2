// The list of present devices: what is stored, marked, swept and handed
// over, and in which order.
#include <gtest/gtest.h>

#include "PeripheralDeviceList.h"
#include "seal/peripheral/PeripheralManager.h"

namespace {

// Collects what the list hands over. The callback holds this, so a Recorder must not be copied or
// moved; changes is declared first so that it exists before the list and outlives it.
struct Recorder {
  std::vector<DeviceChangeRecord> changes;
  PeripheralDeviceList list{[this](const DeviceChangeRecord& change) { changes.push_back(change); }};
};

DeviceTexts Key(const std::string& name, const std::u16string& serial) {
  return {name, u"E618", u"055C", serial, u"C:\\lib.dll"};
}

std::u16string Serial(const DeviceChangeRecord& change) { return change.device.serial; }

TEST(DeviceListTest, TheFirstDeviceFillsTheBlankNodeAndKnownDevicesAreNotHandedAgain) {
  Recorder r;
  ASSERT_TRUE(r.list.Start());
  EXPECT_FALSE(r.list.Start());
  // The result tells whether the device was known before the call, so storing a new one returns
  // kDeviceNotListed. Start leaves one blank node, which this device fills; that is why the count
  // is 1 and not 2.
  EXPECT_EQ(kDeviceNotListed, r.list.AddOrMarkDevice(1, 0, 1, Key("A", u"S1")));
  EXPECT_EQ(1u, r.list.Records().size()) << "the blank node was filled";
  EXPECT_EQ(kDeviceAlreadyListed, r.list.AddOrMarkDevice(1, 1, 1, Key("A", u"S1")));
  EXPECT_EQ(kDeviceNotListed, r.list.AddOrMarkDevice(1, 1, 2, Key("B", u"S2")));
  ASSERT_EQ(2u, r.changes.size());
  EXPECT_EQ(1, r.changes[1].action);
  EXPECT_EQ(2, r.changes[1].device.state);
  EXPECT_EQ(1, r.changes[1].device.present);
  EXPECT_EQ(0u, r.changes[1].device.deviceHandle);
  EXPECT_EQ(u"C:\\lib.dll", std::u16string(r.changes[1].device.library));
}

TEST(DeviceListTest, EachSweepHandsOverOneRemovedDevice) {
  Recorder r;
  r.list.Start();
  r.list.AddOrMarkDevice(1, 0, 1, Key("A", u"S1"));
  r.list.AddOrMarkDevice(1, 0, 1, Key("B", u"S2"));
  r.list.AddOrMarkDevice(3, 0, -1, {"Video", u"1299", u"0925", u"Zhelin Video", u"Zhelin Video"});
  r.changes.clear();
  // An empty pass marks both keys of kind 1 as gone and leaves the camera of kind 3 alone. One
  // sweep then removes S1 and sets S2 back to present, so removing S2 would need a new marking.
  r.list.MarkRemovedDevices(1, {});
  r.list.SweepRemovedDevice();
  ASSERT_EQ(1u, r.changes.size());
  EXPECT_EQ(0, r.changes[0].action);
  EXPECT_EQ(u"S1", Serial(r.changes[0]));
  EXPECT_EQ(2u, r.list.Records().size());
  for (const auto& record : r.list.Records()) EXPECT_EQ(1, record.present) << "the rest is present again";
  // Only the key the pass no longer lists goes.
  r.list.AddOrMarkDevice(1, 0, 1, Key("A", u"S1"));
  r.list.MarkRemovedDevices(1, {{"S2", 1, "B"}});
  r.list.SweepRemovedDevice();
  EXPECT_EQ(u"S1", Serial(r.changes.back()));
  EXPECT_EQ(0, r.changes.back().action);
}

TEST(DeviceListTest, ARemovalBeforeAnyDeviceHandsOverTheBlankRecordAndEmptiesTheList) {
  Recorder r;
  r.list.Start();
  // The pass marks the blank node too, so the callback has to cope with a removal record that has
  // no name.
  r.list.MarkRemovedDevices(1, {});
  r.list.SweepRemovedDevice();
  ASSERT_EQ(1u, r.changes.size());
  EXPECT_EQ(0, r.changes[0].action);
  EXPECT_EQ('\0', r.changes[0].device.name[0]);
  EXPECT_TRUE(r.list.Records().empty());
  EXPECT_EQ(kDeviceNotListed, r.list.AddOrMarkDevice(1, 1, 1, Key("A", u"S1")));
  EXPECT_EQ(1u, r.list.Records().size()) << "a new list starts";
}

TEST(DeviceListTest, OverlongTextsAreCutToTheirFields) {
  Recorder r;
  // Texts are cut to 127 characters and stay terminated, and the five-character PID keeps its
  // first four. The list takes a device here without a call to Start.
  r.list.AddOrMarkDevice(1, 1, 1, {std::string(200, 'N'), u"E6189", u"055C", std::u16string(200, u'S'), u"L"});
  ASSERT_EQ(1u, r.changes.size());
  EXPECT_EQ(127u, std::string(r.changes[0].device.name).size());
  EXPECT_EQ(u"E618", std::u16string(r.changes[0].device.pid));
  EXPECT_EQ(127u, std::u16string(r.changes[0].device.serial).size());
}

}  // namespace
