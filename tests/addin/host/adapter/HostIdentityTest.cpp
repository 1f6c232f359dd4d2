// The identity texts of a new seal record and the host kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <winsim/com_testing.h>
#include <winsim/module_testing.h>
#include <winsim/network_testing.h>

#include "PromptWatch.h"
#include "host/adapter/HostIdentity.h"
#include "win32/winsock.h"

namespace {

using namespace host_adapter;

TEST(HostIdentity, HostKindFromTheExecutablePath) {
  struct Case {
    const char16_t* path;
    OfficeHostKind kind;
  };
  const Case cases[] = {
      {u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE", kHostWord},
      {u"C:\\Office\\EXCEL.EXE", kHostExcel},
      {u"C:\\Kingsoft\\WPS Office\\office6\\wps.exe", kHostWPS},
      {u"C:\\Kingsoft\\WPS Office\\office6\\et.exe", kHostET},
      {u"D:\\word.exe backup\\host.bin", kHostWord},  // a folder name counts too
      {u"C:\\tools\\sheet.exe", kHostET},             // "et.exe" ends it
      {u"C:\\Office\\excel.exe\\wps.exe", kHostExcel},  // the earlier test wins
      {u"et.exe", kHostNone},                         // only after the first character
      {u"C:\\Windows\\notepad.exe", kHostNone},
      {u"", kHostNone},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kind, HostKindOfExecutablePath(c.path)) << c.kind;
}

TEST(HostIdentity, ExecutablePathIsTheMainModule) {
  winsim::testing::SetMainModulePath(u"C:\\Office16\\WINWORD.EXE");
  EXPECT_EQ(u"C:\\Office16\\WINWORD.EXE", ExecutablePath());
  winsim::testing::SetMainModulePath(std::nullopt);
}

TEST(HostIdentity, DisplayNames) {
  EXPECT_EQ("Microsoft Word", HostDisplayName(1));
  EXPECT_EQ("Microsoft Excel", HostDisplayName(2));
  EXPECT_EQ("Kingsoft WPS", HostDisplayName(3));
  EXPECT_EQ("Kingsoft ET", HostDisplayName(4));
  EXPECT_EQ("", HostDisplayName(0));
  EXPECT_EQ("", HostDisplayName(5));
}

TEST(HostIdentity, GuidTextIsUpperCaseWithBraces) {
  const GUID guid = {0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  EXPECT_EQ("{0123ABCD-4567-89EF-0123-456789ABCDEF}", FormatGuidText(guid));
  winsim::com::testing::QueueGuid(guid);
  EXPECT_EQ("{0123ABCD-4567-89EF-0123-456789ABCDEF}", NewGuidText());
  const std::string fresh = NewGuidText();
  EXPECT_EQ(38u, fresh.size());
  EXPECT_NE(fresh, NewGuidText());
}

TEST(HostIdentity, VersionTextLeavesTheMinorNumberOut) {
  VS_FIXEDFILEINFO info{};
  info.dwFileVersionMS = (16u << 16) | 0u;
  info.dwFileVersionLS = (4266u << 16) | 1001u;
  EXPECT_EQ("16.0 16.4266.1001", FormatHostVersionText(u"16.0", info));
  info.dwFileVersionMS = (16u << 16) | 7u;
  EXPECT_EQ("16.0 16.4266.1001", FormatHostVersionText(u"16.0", info));
  EXPECT_EQ("12.0 0.0.0", FormatHostVersionText(u"12.0", VS_FIXEDFILEINFO{}));
}

TEST(HostIdentity, VersionOfAnExecutableWithoutVersionIsAllZero) {
  winsim::testing::SetMainModulePath(u"C:\\nowhere\\WINWORD.EXE");
  const VS_FIXEDFILEINFO info = ReadExecutableFileInfo();
  EXPECT_EQ(0u, info.dwFileVersionMS);
  EXPECT_EQ(0u, info.dwFileVersionLS);
  winsim::testing::SetMainModulePath(std::nullopt);
}

// The socket library is released once more than it was started: the count
// is back at zero.
bool SocketLibraryReleased() {
  const int result = WSACleanup();
  return result == SOCKET_ERROR && WSAGetLastError() == WSANOTINITIALISED;
}

class ComputerIpTest : public adapter_testing::PromptWatchTest {};

TEST_F(ComputerIpTest, TheFirstAddressOfTheOwnName) {
  winsim::testing::SetHostName("SEAL-PC");
  winsim::testing::SetHostAddresses({"10.0.0.5", "10.0.0.2"});
  EXPECT_EQ("10.0.0.5", ReadComputerIpText());
  EXPECT_TRUE(SocketLibraryReleased());
  winsim::testing::SetHostAddresses({});
  EXPECT_EQ("", ReadComputerIpText());
  EXPECT_TRUE(SocketLibraryReleased());
  EXPECT_TRUE(ShownPrompts().empty());
}

TEST_F(ComputerIpTest, EveryFailingStepShowsItsErrorAndReleasesTheLibrary) {
  for (const char* step : {"WSAStartup", "gethostname", "gethostbyname"}) {
    ClearPrompts();
    winsim::testing::FailWinsockStep(step, 11001);
    EXPECT_EQ("", ReadComputerIpText()) << step;
    EXPECT_EQ(std::vector<std::string>{"Error: 11001\n"}, ShownPrompts()) << step;
    EXPECT_TRUE(SocketLibraryReleased()) << step;
  }
}

TEST(MacAddress, TheFirstAdapter) {
  winsim::testing::SetNetbiosAdapters({{0, {0x00, 0x16, 0x3E, 0x00, 0x00, 0x01}}});
  EXPECT_EQ("00-16-3E-00-00-01", ReadMacAddressText());
  winsim::testing::SetNetbiosAdapters({{2, {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03}}, {0, {1, 2, 3, 4, 5, 6}}});
  EXPECT_EQ("AB-CD-EF-01-02-03", ReadMacAddressText());
}

TEST(MacAddress, FailingStepsGiveError) {
  for (std::uint8_t command : {std::uint8_t{0x37}, std::uint8_t{0x32}, std::uint8_t{0x33}}) {
    winsim::testing::ResetNetwork();
    winsim::testing::FailNetbiosCommand(command, 0x40);
    EXPECT_EQ("ERROR", ReadMacAddressText()) << int{command};
  }
  // The status is asked of the first adapter even when only a later one reset.
  winsim::testing::ResetNetwork();
  // Adapter numbers no other test resets (resets are kept per process).
  winsim::testing::SetNetbiosAdapters({{7, {1, 1, 1, 1, 1, 1}}, {8, {2, 2, 2, 2, 2, 2}}});
  winsim::testing::FailNetbiosCommand(0x32, 0x40);
  EXPECT_EQ("ERROR", ReadMacAddressText());
}

}  // namespace
