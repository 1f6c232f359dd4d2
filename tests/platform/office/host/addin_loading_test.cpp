// The shell loads add-ins as each host does: from its own keys (HKCU, then
// HKLM), in the order OnConnection -> customUI -> OnStartupComplete, and a
// failing add-in is released and its module freed.
#include "host_test_support.h"

namespace hosttest {
namespace {

using winsim::office::HostKind;

// One row of the table below. loadBehavior matters for Word and Excel alone: for WpsWriter and Et,
// WriteLoadKey writes a list entry without it, which is why their rows give 0 and still expect a
// load.
struct KeyCase {
  const char* name;
  HostKind kind;
  HKEY root;
  DWORD loadBehavior;
  bool loads;
};

// GoogleTest finds this by argument-dependent look-up and prints the name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class AddinKeysTest : public HostTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AddinKeysTest, LoadsFromTheHostsOwnKeyStyle) {
  const KeyCase& c = GetParam();
  // The neighbour written next goes to Excel's key for a Word-like host and to Word's key for the
  // others, with a value of 3 that would load it if that key were read.
  WriteLoadKey(c.kind, c.root, c.loadBehavior);
  // A neighbour in another host's key is never loaded here.
  WriteLoadKey(winsim::office::IsWordLike(c.kind) ? HostKind::Excel : HostKind::Word, HKEY_CURRENT_USER, 3, u"Other.Addin");
  winsim::office::Host& host = MakeHost(c.kind);
  ASSERT_HRESULT(host.Start(), S_OK);
  if (c.loads) {
    ASSERT_EQ(host.ConnectedAddins(), std::vector<std::u16string>{kOfficeTestAddinProgId});
    EXPECT_EQ(AddinLog({"OnConnection"}),
              std::vector<std::string>{"OnConnection mode=1 progId=OfficeTest.Connect custom dims=1 count=0 vt=12"});
  } else {
    EXPECT_TRUE(host.ConnectedAddins().empty());
    EXPECT_TRUE(AddinLog().empty());
  }
  EXPECT_TRUE(AddinLog({"Other"}).empty());
}

// 3 sets the two lowest bits, 2 and 9 one of them each, and 0 neither; the table expects Word to
// load at start for 3 alone. The lambda takes each row's name as the test's suffix, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Styles, AddinKeysTest,
    ::testing::Values(KeyCase{"WordUser", HostKind::Word, HKEY_CURRENT_USER, 3, true},
                      KeyCase{"WordMachine", HostKind::Word, HKEY_LOCAL_MACHINE, 3, true},
                      KeyCase{"ExcelUser", HostKind::Excel, HKEY_CURRENT_USER, 3, true},
                      KeyCase{"WpsList", HostKind::WpsWriter, HKEY_CURRENT_USER, 0, true},
                      KeyCase{"EtListMachine", HostKind::Et, HKEY_LOCAL_MACHINE, 0, true},
                      KeyCase{"WordUnloaded", HostKind::Word, HKEY_CURRENT_USER, 0, false},
                      KeyCase{"WordOnDemand", HostKind::Word, HKEY_CURRENT_USER, 2, false},
                      KeyCase{"WordOddValue", HostKind::Word, HKEY_CURRENT_USER, 9, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(HostTest, AnAddinListedUnderBothRootsLoadsOnce) {
  WriteLoadKey(HostKind::Word, HKEY_CURRENT_USER);
  WriteLoadKey(HostKind::Word, HKEY_LOCAL_MACHINE);
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  EXPECT_EQ(AddinLog({"OnConnection"}).size(), 1u);
}

TEST_F(HostTest, StartCallsTheAddinInTheHostsOrder) {
  WriteLoadKey(HostKind::Word);
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  // The prefixes merely filter; the lines come back in log order, so comparing the lists proves
  // the order of the calls. The last prefix names one control to keep the other controls'
  // getVisible calls out.
  EXPECT_EQ(AddinLog({"OnConnection", "GetCustomUI", "OnStartupComplete", "loadImage", "getVisible sealButton"}),
            (std::vector<std::string>{"OnConnection mode=1 progId=OfficeTest.Connect custom dims=1 count=0 vt=12",
                                      "GetCustomUI Microsoft.Word.Document",
                                      "OnStartupComplete custom dims=1 count=0 vt=12", "loadImage seal",
                                      "getVisible sealButton"}));
  EXPECT_EQ(AddinLog({"advised"}), (std::vector<std::string>{"advised ApplicationEvents2 ok", "advised ApplicationEvents4 ok"}));
  std::vector<std::string> steps;
  for (const winsim::office::AddinStep& step : host.AddinSteps()) steps.push_back(step.step);
  EXPECT_EQ(steps, (std::vector<std::string>{"load", "customUI", "startupComplete"}));
}

TEST_F(HostTest, ASpreadsheetHostAsksForTheWorkbookRibbon) {
  WriteLoadKey(HostKind::Et);
  winsim::office::Host& host = MakeHost(HostKind::Et);
  ASSERT_HRESULT(host.Start(), S_OK);
  EXPECT_EQ(AddinLog({"GetCustomUI"}), std::vector<std::string>{"GetCustomUI Microsoft.Excel.Workbook"});
  // One event interface here against two for Word, matching the points FakeApplication adds for
  // each kind.
  EXPECT_EQ(AddinLog({"advised"}), std::vector<std::string>{"advised AppEvents ok"});
}

TEST_F(HostTest, AFailingConnectionIsLoggedAndTheAddinReleasedAndUnloaded) {
  WriteLoadKey(HostKind::Word);
  // Written before Start, so the add-in finds the setting when it is connected.
  SetAddinSettings("failConnection=1\n");
  winsim::office::Host& host = MakeHost(HostKind::Word);
  // Start succeeds although its one add-in failed; the failure is kept in AddinSteps.
  ASSERT_HRESULT(host.Start(), S_OK);
  EXPECT_TRUE(host.ConnectedAddins().empty());
  ASSERT_EQ(host.AddinSteps().size(), 1u);
  EXPECT_EQ(host.AddinSteps()[0].step, "load");
  EXPECT_HRESULT(host.AddinSteps()[0].result, E_FAIL);
  EXPECT_TRUE(AddinLog({"OnStartupComplete", "GetCustomUI"}).empty());
  EXPECT_FALSE(AddinLoaded());
}

TEST_F(HostTest, AnUnregisteredProgIdIsLoggedAndTheOthersStillLoad) {
  WriteLoadKey(HostKind::Word, HKEY_CURRENT_USER, 3, u"Missing.Addin");
  WriteLoadKey(HostKind::Word);
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  EXPECT_EQ(host.ConnectedAddins(), std::vector<std::u16string>{kOfficeTestAddinProgId});
  // One copy, so that begin and end belong to the same container and missing stays valid for the
  // check below.
  const auto steps = host.AddinSteps();
  const auto missing = std::find_if(steps.begin(), steps.end(), [](const auto& s) { return s.progId == u"Missing.Addin"; });
  ASSERT_NE(missing, steps.end());
  EXPECT_HRESULT(missing->result, CO_E_CLASSSTRING);
}

// No load key is written, so Start finds nothing to connect. In the add-in interface, connect mode
// 0 means after startup and 1 at startup, while disconnect mode 1 means the user removed it. Both
// log filters also ask for a call that must not come, so the one-line lists prove its absence.
TEST_F(HostTest, LaterLoadConnectsInModeZeroWithoutStartupCompleteAndUserRemovalDisconnectsInModeOne) {
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  EXPECT_FALSE(AddinLoaded());
  ASSERT_HRESULT(host.ConnectAddin(kOfficeTestAddinProgId), S_OK);
  EXPECT_EQ(AddinLog({"OnConnection", "OnStartupComplete"}),
            std::vector<std::string>{"OnConnection mode=0 progId=OfficeTest.Connect custom dims=1 count=0 vt=12"});
  ASSERT_HRESULT(host.DisconnectAddin(kOfficeTestAddinProgId), S_OK);
  EXPECT_EQ(AddinLog({"OnDisconnection", "OnBeginShutdown"}),
            std::vector<std::string>{"OnDisconnection mode=1 custom dims=1 count=0 vt=12"});
  EXPECT_TRUE(host.ConnectedAddins().empty());
  EXPECT_TRUE(host.Ribbon().empty());
  EXPECT_FALSE(AddinLoaded());
  EXPECT_HRESULT(host.DisconnectAddin(kOfficeTestAddinProgId), DISP_E_MEMBERNOTFOUND);
}

TEST_F(HostTest, NoAddinsWhenAskedForNone) {
  // LoadBehavior defaults to 3 here, so the false given to Start is all that keeps the add-in out.
  WriteLoadKey(HostKind::Word);
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(false), S_OK);
  EXPECT_TRUE(host.ConnectedAddins().empty());
  EXPECT_FALSE(AddinLoaded());
}

}  // namespace
}  // namespace hosttest
