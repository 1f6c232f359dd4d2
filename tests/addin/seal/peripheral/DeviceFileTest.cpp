// Reading "DLV.xml": the shipped file, entries taken by position, and the
// rows that cannot be read safely.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DeviceFile.h"

namespace {

const std::string kFolder = "C:\\Program Files\\Vantrel\\";

// A missing file yields empty text, for which ParseDeviceFile returns no list.
std::string ShippedFile() {
  std::ifstream file(WINSIM_DLV_XML, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Item(const std::string& children) { return "<ITEM>" + children + "</ITEM>"; }
// The order of the children is what counts to the parser: name, PID, VID, library.
std::string Fields(const std::string& name, const std::string& pid, const std::string& vid, const std::string& dll) {
  return "<NAME>" + name + "</NAME><PID>" + pid + "</PID><VID>" + vid + "</VID><DLL>" + dll + "</DLL>";
}
std::string File(const std::string& items) { return "<DEVICELISTCONFIG>" + items + "</DEVICELISTCONFIG>"; }

TEST(DeviceFileTest, TheShippedFileListsSixDevicesInOrder) {
  const auto entries = ParseDeviceFile(ShippedFile().c_str(), kFolder);
  ASSERT_TRUE(entries);
  std::vector<std::int32_t> kinds;
  for (const DeviceListNode& entry : *entries) kinds.push_back(entry.kind);
  // The kinds follow the rows of the file: the two key kinds, 1 and 2, stand first and last, with
  // the cameras between them at entries 1 to 4.
  EXPECT_EQ((std::vector<std::int32_t>{1, 3, 4, 5, 6, 2}), kinds);
  EXPECT_EQ(u"E618", std::u16string((*entries)[0].pid));
  EXPECT_EQ(u"055C", std::u16string((*entries)[0].vid));
  // Both key libraries by their full path in the install folder.
  EXPECT_EQ(u"C:\\Program Files\\Vantrel\\mtoken_gm3000_x86.dll", std::u16string((*entries)[0].library));
  EXPECT_EQ(u"C:\\Program Files\\Vantrel\\SKFAPI30718_x86.dll", std::u16string((*entries)[5].library));
  for (int camera = 1; camera <= 4; ++camera) EXPECT_EQ(u"", std::u16string((*entries)[camera].library));
}

TEST(DeviceFileTest, ElementsAreTakenByPositionNotByName) {
  // The second child is read as the PID and the third as the VID whatever their tags say, so this
  // row stores PID 055C and VID E618.
  const std::string swapped = Item("<NAME>MT_GM3000</NAME><VID>055C</VID><PID>E618</PID><DLL>k.dll</DLL>");
  const auto entries = ParseDeviceFile(File(swapped).c_str(), kFolder);
  ASSERT_TRUE(entries);
  ASSERT_EQ(1u, entries->size());
  EXPECT_EQ(nullptr, FindDeviceEntry(*entries, u"E618", u"055C")) << "PID and VID swapped: never recognised";
  EXPECT_NE(nullptr, FindDeviceEntry(*entries, u"055C", u"E618"));
}

TEST(DeviceFileTest, RowsThatCannotBeReadSafelyAreSkipped) {
  struct Case {
    const char* what;
    std::string item;
  };
  // A comment inside an item counts as a child and makes five. The long library fails on the
  // joined path: 25 characters of folder plus 110 give 135. Key rows need a library inside the
  // install folder, so "..", a drive and an empty text are refused.
  const Case cases[] = {
      {"three children", Item("<NAME>HT_Key</NAME><PID>0004</PID><VID>5448</VID>")},
      {"a comment among the four", Item("<NAME>HT_Key</NAME><!-- c --><PID>0004</PID><VID>5448</VID><DLL>a</DLL>")},
      {"a five-character PID", Item(Fields("HT_Key", "00045", "5448", "a.dll"))},
      {"a library path over 127 characters", Item(Fields("HT_Key", "0004", "5448", std::string(110, 'L')))},
      {"a library outside the install folder", Item(Fields("MT_GM3000", "E618", "055C", "..\\..\\k.dll"))},
      {"a library with a drive", Item(Fields("HT_Key", "0004", "5448", "D:k.dll"))},
      {"no library", Item(Fields("HT_Key", "0004", "5448", ""))},
  };
  for (const Case& c : cases) {
    std::vector<std::string> skipped;
    // The good camera row behind the bad one shows that a bad row is dropped alone and leaves one
    // entry in skipped.
    const auto entries =
        ParseDeviceFile(File(c.item + Item(Fields("ZLVideo", "1299", "0925", "z.dll"))).c_str(), kFolder, &skipped);
    ASSERT_TRUE(entries) << c.what;
    ASSERT_EQ(1u, entries->size()) << c.what;
    EXPECT_EQ(DeviceKind_ZLVideo, (*entries)[0].kind) << c.what << ": the next row is still read";
    EXPECT_EQ(1u, skipped.size()) << c.what;
  }
  // A camera's long DLL text is never kept, so it is no reason to skip.
  EXPECT_EQ(1u, ParseDeviceFile(File(Item(Fields("ZLVideo", "1299", "0925", std::string(300, 'z')))).c_str(), kFolder)
                    ->size());
}

TEST(DeviceFileTest, EmptyElementsCommentsBetweenItemsAndOtherNames) {
  // Between items a comment is ignored, unlike one inside an item. The first item has neither name
  // nor library and is still kept as Other, where a key row without a library would be skipped.
  const std::string text = File("<!-- a comment -->" + Item("<NAME/><PID></PID><VID>1</VID><DLL/>") +
                                Item(Fields("mt_gm3000", "E618", "055C", "x.dll")));
  const auto entries = ParseDeviceFile(text.c_str(), kFolder);
  ASSERT_TRUE(entries);
  ASSERT_EQ(2u, entries->size());
  EXPECT_EQ(DeviceKind_Other, (*entries)[0].kind);
  EXPECT_EQ(u"", std::u16string((*entries)[0].pid));
  EXPECT_EQ(DeviceKind_Other, (*entries)[1].kind) << "names compare exactly";
}

// The result is no list at all, which differs from a list without entries.
TEST(DeviceFileTest, TextThatIsNotXmlGivesNoList) {
  EXPECT_FALSE(ParseDeviceFile("this is not XML <", kFolder));
  EXPECT_FALSE(ParseDeviceFile("", kFolder));
}

TEST(DeviceFileTest, VidAndPidComeFromTheirMarkersCaseSensitively) {
  struct Case {
    std::u16string text;
    bool complete;
    std::u16string vid;
    std::u16string pid;
  };
  // The markers must be upper case, but the digits behind them are copied as they stand. In the
  // last row the VID is written although the call returns false, so a false result does not mean
  // empty outputs.
  const Case cases[] = {
      {u"\\\\?\\USB#VID_055C&PID_E618#K1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", true, u"055C", u"E618"},
      {u"USB\\VID_055c&PID_e618&REV_0100", true, u"055c", u"e618"},
      {u"USB\\vid_055C&pid_E618", false, u"", u""},
      {u"USB\\VID_055C", false, u"055C", u""},
  };
  for (const Case& c : cases) {
    std::u16string vid, pid;
    EXPECT_EQ(c.complete, ParseVidPid(c.text, vid, pid));
    EXPECT_EQ(c.vid, vid);
    EXPECT_EQ(c.pid, pid);
  }
  const auto entries = ParseDeviceFile(ShippedFile().c_str(), kFolder);
  // The lookup compares exactly, so ids that ParseVidPid reads in lower case find no entry
  // although the file lists the same digits in upper case.
  EXPECT_EQ(nullptr, FindDeviceEntry(*entries, u"e618", u"055c")) << "lower-case digits match nothing";
}

}  // namespace
