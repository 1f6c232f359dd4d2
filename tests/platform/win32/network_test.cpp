// Who this computer is: the host name and first address through Winsock 1.1,
// and the adapter address through NetBIOS, each the way the add-in asks, with
// the machine's settings and every failing step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "nb30.h"
#include "win32/kernel.h"
#include "winsim/machine.h"
#include "winsim/network_testing.h"
#include "winsock2.h"

namespace {


// Start 1.1, the own name, its address list, the first address as text.
std::string FirstAddress() {
  // Winsock calls other than this one need a successful start first. A failed start is returned at
  // once, without WSACleanup, because it opened nothing that would have to be closed.
  WSADATA data{};
  if (const int code = WSAStartup(MAKEWORD(1, 1), &data); code != 0) return "startup " + std::to_string(code);
  // The text stays empty when the name resolves but has no address, which keeps that case apart
  // from "Error: " and "startup ".
  std::string result;
  char name[256] = {};
  // Each branch reads WSAGetLastError right after the call that failed, before WSACleanup at the
  // end gets a chance to change the code.
  if (gethostname(name, sizeof name) != 0) {
    result = "Error: " + std::to_string(WSAGetLastError());
  } else if (hostent* host = gethostbyname(name); host == nullptr) {
    result = "Error: " + std::to_string(WSAGetLastError());
  } else if (host->h_addr_list[0] != nullptr) {
    in_addr address{};
    // The list entries are char pointers to raw address bytes in network order, so the four bytes
    // are copied into an in_addr rather than read through a cast pointer. inet_ntoa answers in a
    // buffer of its own; the assignment to result copies the text before WSACleanup.
    std::memcpy(&address, host->h_addr_list[0], sizeof address);
    result = inet_ntoa(address);
  }
  WSACleanup();
  return result;
}

// Enumerate, reset in order until one succeeds, status of the first, "*".
std::string MacAddress() {
  NCB ncb{};
  LANA_ENUM lanas{};
  ncb.ncb_command = NCBENUM;
  ncb.ncb_buffer = reinterpret_cast<UCHAR*>(&lanas);
  ncb.ncb_length = sizeof lanas;
  if (Netbios(&ncb) != NRC_GOODRET) return "ERROR";
  // With no adapter listed there is nothing to reset, so the loop is skipped and the status is
  // still asked. lanas was zeroed, so lana[0] then names LANA 0.
  bool reset = lanas.length == 0;
  for (int i = 0; i < lanas.length && !reset; ++i) {
    // A fresh block for each command keeps the buffer and length of the enumeration out of the
    // reset.
    ncb = NCB{};
    ncb.ncb_command = NCBRESET;
    ncb.ncb_lana_num = lanas.lana[i];
    reset = Netbios(&ncb) == NRC_GOODRET;
  }
  if (!reset) return "ERROR";
  unsigned char status[600] = {};
  ncb = NCB{};
  ncb.ncb_command = NCBASTAT;
  ncb.ncb_lana_num = lanas.lana[0];
  // The call name is a fixed field of NCBNAMSZ (16) bytes padded with blanks: the star and 15
  // blanks, with no terminator copied.
  std::memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
  ncb.ncb_buffer = status;
  ncb.ncb_length = sizeof status;
  if (Netbios(&ncb) != NRC_GOODRET) return "ERROR";
  // Six pairs of hex digits, five dashes and the NUL: 12 + 5 + 1 = 18.
  char text[18];
  // An ADAPTER_STATUS starts with the six bytes of the adapter address, so the raw buffer can be
  // read from index 0 without the struct.
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", status[0], status[1], status[2], status[3],
                status[4], status[5]);
  return text;
}

TEST(Winsock, TheOwnNameResolvesToItsFirstAddress) {
  EXPECT_EQ(FirstAddress(), "10.0.0.2");
  WSADATA data{};
  // This start stays open over the direct calls below and is closed before FirstAddress runs again
  // with a start of its own.
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, "WINSIM-PC");
  EXPECT_NE(gethostbyname("winsim-pc"), nullptr) << "names compare without case";

  // The new list takes effect while Winsock is already started. Both addresses must show in the
  // given order, with a null entry at index 2 ending the list.
  winsim::testing::SetHostAddresses({"10.0.0.5", "10.0.0.2"});
  hostent* host = gethostbyname("WINSIM-PC");
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->h_addr_list[1], nullptr);
  EXPECT_EQ(host->h_addr_list[2], nullptr);
  EXPECT_EQ(host->h_length, 4);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(FirstAddress(), "10.0.0.5");
  // The lookup itself still succeeds here and gives a list whose first entry is null, so
  // FirstAddress returns its empty text and no error.
  winsim::testing::SetHostAddresses({});
  EXPECT_EQ(FirstAddress(), "") << "a name without addresses gives no text";
}

TEST(Winsock, EachStepFailsWithItsCode) {
  struct Case {
    const char* step;
    int code;
    std::string expected;
  };
  // The start reports its code as its return value, the other two through WSAGetLastError, hence
  // the two forms of text.
  const Case cases[] = {
      {"WSAStartup", WSASYSNOTREADY, "startup 10091"},
      {"gethostname", WSAENETDOWN, "Error: 10050"},
      {"gethostbyname", WSANO_DATA, "Error: 11004"},
  };
  for (const Case& c : cases) {
    winsim::testing::FailWinsockStep(c.step, c.code);
    EXPECT_EQ(FirstAddress(), c.expected) << c.step;
  }
  EXPECT_EQ(FirstAddress(), "10.0.0.2") << "a fault fails one call only";

  winsim::testing::SetHostName("SEAL-PC");
  WSADATA data{};
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(gethostbyname("WINSIM-PC"), nullptr) << "only the own name resolves";
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  char small[7] = {};
  EXPECT_EQ(gethostname(small, sizeof small), SOCKET_ERROR) << "SEAL-PC and its NUL need 8 bytes";
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(WSACleanup(), 0);
  // One start is open at this point and the first cleanup closes it. That the second is refused
  // also shows that the FirstAddress calls above left no start open, whichever step failed.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  char name[256] = {};
  EXPECT_EQ(gethostname(name, sizeof name), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  // The refusal of version 1.0 comes back as the return value, not through WSAGetLastError.
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
}

TEST(Netbios, TheFirstAdapterGivesTheMacAddress) {
  EXPECT_EQ(MacAddress(), "00-16-3E-00-00-01");
  // An adapter is its LANA number and six address bytes. The first in the list wins, here LANA 3,
  // although LANA 0 is listed too.
  winsim::testing::SetNetbiosAdapters({{3, {0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF}}, {0, {1, 2, 3, 4, 5, 6}}});
  EXPECT_EQ(MacAddress(), "52-54-00-AB-CD-EF");
  winsim::testing::SetNetbiosAdapters({});
  EXPECT_EQ(MacAddress(), "ERROR") << "no adapter: the status of LANA 0 is asked and refused";
}

TEST(Netbios, FailingCommandsAndMisuseAnswerTheirCodes) {
  for (UCHAR command : {UCHAR{NCBENUM}, UCHAR{NCBRESET}, UCHAR{NCBASTAT}}) {
    // The fault hits a different return of MacAddress in each round: the enumeration, the reset
    // loop, then the status. The plain call after the loop shows that no fault is left over.
    winsim::testing::FailNetbiosCommand(command, NRC_SYSTEM);
    EXPECT_EQ(MacAddress(), "ERROR") << int{command};
  }
  EXPECT_EQ(MacAddress(), "00-16-3E-00-00-01");

  struct Case {
    UCHAR command;
    UCHAR lana;
    const char* callName;
    WORD length;
    UCHAR expected;
  };
  // MacAddress has reset the adapter just before, so the status rows are refused for their own
  // reason and not for a missing reset. The length 59 is one byte short of the 60 that
  // ADAPTER_STATUS takes.
  const Case cases[] = {
      {NCBRESET, 7, "", 0, NRC_BRIDGE},                // no such adapter
      {NCBASTAT, 0, "*", 59, NRC_BUFLEN},              // no room for ADAPTER_STATUS
      {NCBASTAT, 0, "SERVER", 600, NRC_NOCALL},        // remote names are not modelled
      {NCBASTAT | ASYNCH, 0, "*", 600, NRC_ILLCMD},    // nor asynchronous calls
      {0x7F, 0, "", 0, NRC_ILLCMD},
  };
  unsigned char buffer[600];
  for (const Case& c : cases) {
    NCB ncb{};
    ncb.ncb_command = c.command;
    ncb.ncb_lana_num = c.lana;
    // Blanks first, then the name without its NUL: "*" becomes a star and 15 blanks, and "" leaves
    // the field all blank.
    std::memset(ncb.ncb_callname, ' ', NCBNAMSZ);
    std::memcpy(ncb.ncb_callname, c.callName, std::strlen(c.callName));
    ncb.ncb_buffer = buffer;
    ncb.ncb_length = c.length;
    EXPECT_EQ(Netbios(&ncb), c.expected) << int{c.command} << " " << c.callName;
    // The code has to be in the block as well as in the return value, since callers may look at
    // either.
    EXPECT_EQ(ncb.ncb_retcode, c.expected);
  }
}

TEST(Netbios, StatusNeedsAResetFirst) {
  unsigned char buffer[600];
  NCB ncb{};
  // No NCBRESET has been sent in this case, so the status is refused. This is why MacAddress
  // resets before it asks.
  ncb.ncb_command = NCBASTAT;
  ncb.ncb_callname[0] = '*';
  ncb.ncb_buffer = buffer;
  ncb.ncb_length = sizeof buffer;
  EXPECT_EQ(Netbios(&ncb), NRC_ENVNOTDEF);
}

TEST(NetworkSettings, TheMachineFileOverridesTheDefaults) {
  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before ResetNetwork runs.
  std::ofstream(winsim::MachineRoot() / "network.json")
      << R"({"hostName": "SEAL-PC", "addresses": ["10.0.0.5", "10.0.0.2"],
             "adapters": [{"lana": 2, "mac": "02-00-4C-4F-4F-50"}]})";
  winsim::testing::ResetNetwork();
  EXPECT_EQ(FirstAddress(), "10.0.0.5");
  EXPECT_EQ(MacAddress(), "02-00-4C-4F-4F-50");

  // A setting that cannot be read keeps its default; the others still apply.
  std::ofstream(winsim::MachineRoot() / "network.json")
      << R"({"hostName": "SEAL-PC", "addresses": ["10.0.0.999"], "adapters": [{"lana": 0, "mac": "nonsense"}]})";
  winsim::testing::ResetNetwork();
  EXPECT_EQ(FirstAddress(), "10.0.0.2");
  EXPECT_EQ(MacAddress(), "00-16-3E-00-00-01");
  // The host name comes from the same file as the two unreadable settings, so reading it back
  // shows that they did not discard the rest.
  WSADATA data{};
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, "SEAL-PC");
  WSACleanup();
}

}  // namespace
