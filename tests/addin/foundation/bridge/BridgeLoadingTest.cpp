// Loading the dialog library from the install folder and binding its entries.
#include <winsim/machine.h>

#include <algorithm>
#include <regex>
#include <thread>

#include "BridgeTestSupport.h"
#include "foundation/bridge/DialogLibraryEntries.h"

namespace {

using bridge_testing::BridgeTest;
using dialoglib::testing::CalledEntries;
using dialoglib::testing::CallsOf;

// Flattens the shared table into untyped pointers so that tests can check it as a whole. InitLog
// must stay first and the total must stay 21, since the test for a library without InitLog relies
// on both; a new entry has to be added here too.
std::vector<void*> BoundEntries() {
  const DialogLibraryEntries& e = SharedDialogLibraryEntries();
  return {reinterpret_cast<void*>(e.InitLog),
          reinterpret_cast<void*>(e.InitDlg),
          reinterpret_cast<void*>(e.RudeZedinDlg),
          reinterpret_cast<void*>(e.PassWordDlg),
          reinterpret_cast<void*>(e.StartSealDlg),
          reinterpret_cast<void*>(e.PaginSealDlg),
          reinterpret_cast<void*>(e.QRCodeSealDlg),
          reinterpret_cast<void*>(e.BatchVerificationDlg),
          reinterpret_cast<void*>(e.ParamSetDlg),
          reinterpret_cast<void*>(e.ShowMessageDlg),
          reinterpret_cast<void*>(e.SingleVerificationDlg),
          reinterpret_cast<void*>(e.VerifyPassWordDlg),
          reinterpret_cast<void*>(e.SealSignMessage),
          reinterpret_cast<void*>(e.MyAccountDlg),
          reinterpret_cast<void*>(e.AboutSealDlg),
          reinterpret_cast<void*>(e.GetSealTime),
          reinterpret_cast<void*>(e.OpenProgress),
          reinterpret_cast<void*>(e.UpdateProgress),
          reinterpret_cast<void*>(e.CloseProgress),
          reinterpret_cast<void*>(e.SmsSignVerDlg),
          reinterpret_cast<void*>(e.RefreshDeivce)};
}

// Keeps the lines in their logged order, which lets a caller check a sequence of traces by index.
std::vector<std::string> LinesContaining(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> found;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
               [&](const std::string& line) { return line.find(text) != std::string::npos; });
  return found;
}

// Checks a successful start from three sides: the loaded module's path, the bound entries and the
// trace left in the log.
TEST_F(BridgeTest, LoadsTheLibraryByItsFullPathAndBindsAllEntries) {
  auto layer = StartBridge();
  ASSERT_NE(nullptr, layer->GetModule());
  EXPECT_EQ(u"C:\\Program Files\\Vantrel\\", layer->GetInstallFolder());

  char16_t path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(layer->GetModule(), path, MAX_PATH), 0u);
  // Both paths are mapped to the host before they are compared, so the test asks for the same file
  // and not for the same spelling.
  EXPECT_EQ(winsim::ToHostPath(std::u16string_view(u"C:\\Program Files\\Vantrel\\MVOfficeUILayer.dll")),
            winsim::ToHostPath(std::u16string_view(path)));

  for (void* entry : BoundEntries()) EXPECT_NE(nullptr, entry);
  // Starting up calls InitLog and nothing else; the dialogs' own preparation waits until one is
  // opened.
  ASSERT_EQ((std::vector<std::string>{"InitLog"}), CalledEntries());
  EXPECT_EQ(bridge_testing::kInstallFolderUtf8, CallsOf("InitLog").at(0)["args"]["folder"].asString());

  const std::vector<std::string> lines = AddinLogLines();
  const std::vector<std::string> traces = LinesContaining(lines, "MVUILayer InitUILayer");
  // The search text is common to all three lines, so this also proves that nothing else was traced
  // between begin, OK and end.
  ASSERT_EQ(3u, traces.size());
  EXPECT_NE(std::string::npos,
            traces[0].find("Profiler Start - Name: [C:\\Program Files\\Vantrel\\MVUILayer InitUILayer begin]"));
  EXPECT_NE(std::string::npos, traces[1].find("MVUILayer InitUILayer MVOfficeUILayer OK]"));
  EXPECT_NE(std::string::npos, traces[2].find("MVUILayer InitUILayer end]"));
}

// A missing file and an unloadable one must look alike from outside: -1, no module and no entry
// bound.
TEST_F(BridgeTest, ALibraryThatCannotBeLoadedLeavesEveryEntryUnbound) {
  struct Case {
    const char* why;
    void (*install)();
  };
  const Case cases[] = {
      {"no library in the install folder", [] { dialoglib::testing::UninstallDialogLibrary(); }},
      {"a file that is not a library", [] { dialoglib::testing::InstallBrokenDialogLibrary(); }},
  };
  for (const Case& c : cases) {
    c.install();
    MVUILayer layer;
    EXPECT_EQ(-1, layer.InitUILayer()) << c.why;
    EXPECT_EQ(nullptr, layer.GetModule()) << c.why;
    // The table is shared by all bridges, so this also shows that a failed attempt leaves nothing
    // behind in it.
    for (void* entry : BoundEntries()) EXPECT_EQ(nullptr, entry) << c.why;
  }
  EXPECT_TRUE(CalledEntries().empty());

  const std::vector<std::string> lines = AddinLogLines();
  const std::vector<std::string> failures = LinesContaining(lines, "MVOfficeUILayer FAILE :");
  ASSERT_EQ(2u, failures.size()) << "one failure line per attempt";
  // The number must start with 1 to 9, so a line that reported error 0 would not match.
  const std::regex failure(
      R"(\[C:\\Program Files\\Vantrel\\MVUILayer InitUILayer  MVOfficeUILayer FAILE :[1-9][0-9]*\])");
  for (const std::string& line : failures) EXPECT_TRUE(std::regex_search(line, failure)) << line;
  // A failed load stops before the closing trace, so begin lines stand alone in this log.
  EXPECT_TRUE(LinesContaining(lines, "InitUILayer end").empty());
}

// InitLog is optional: without it the start still succeeds, and the remaining entries are bound
// and usable.
TEST_F(BridgeTest, ALibraryWithoutInitLogStillBindsTheOtherEntries) {
  auto layer = StartBridge(DIALOGLIB_no_InitLog);
  const std::vector<void*> entries = BoundEntries();
  EXPECT_EQ(nullptr, entries[0]);
  // The table has 21 entries, so 20 remain when InitLog is absent.
  EXPECT_EQ(20, std::count_if(entries.begin(), entries.end(), [](void* entry) { return entry != nullptr; }));
  EXPECT_TRUE(CalledEntries().empty()) << "InitLog is skipped, nothing else is called at start";

  SealDialogInfo seal;
  EXPECT_EQ(0, layer->StartSealUILayer(bridge_testing::FakeWindow(1), seal));
  // The whole record of calls since the start: the missing InitLog leaves no trace, and opening
  // the dialog brings its two preparing calls.
  EXPECT_EQ((std::vector<std::string>{"InitDlg", "RefreshDeivce", "StartSealDlg"}), CalledEntries());
}

// The bridge that loaded the library clears the shared table when it is destroyed, so other
// bridges cannot call into a library that is gone.
TEST_F(BridgeTest, TheLoadingBridgeUnbindsTheEntriesWhenItGoes) {
  StartBridge().reset();
  for (void* entry : BoundEntries()) EXPECT_EQ(nullptr, entry);
  // Loading has already recorded InitLog; without this the final check would find that call.
  dialoglib::testing::ClearCalls();
  // The thread's own bridge never loaded anything, but it looks in the same shared table, finds no
  // entry and answers -1.
  EXPECT_EQ(-1, GetThreadInstance().ShowMessageUILayer(nullptr, "late", 0));
  EXPECT_TRUE(CalledEntries().empty());
}

// Uses no fixture, since no library is loaded: only the identity of the instances matters, and the
// process bridge must still be in its untouched state at the end.
TEST(BridgeInstancesTest, OneProcessBridgeAndOnePromptBridgePerThread) {
  MVUILayer* mainThreadInstance = &GetThreadInstance();
  EXPECT_EQ(mainThreadInstance, &GetThreadInstance());
  EXPECT_NE(mainThreadInstance, &GetUILayer());
  MVUILayer* otherThreadInstance = nullptr;
  MVUILayer* otherThreadProcessBridge = nullptr;
  // Only addresses leave the thread. They are compared and never followed, because a per-thread
  // bridge need not outlive its thread.
  std::thread([&] {
    otherThreadInstance = &GetThreadInstance();
    otherThreadProcessBridge = &GetUILayer();
  }).join();
  EXPECT_NE(mainThreadInstance, otherThreadInstance);
  EXPECT_EQ(&GetUILayer(), otherThreadProcessBridge);
  EXPECT_EQ(MVUILayer::kNoDialog, GetUILayer().GetCurrentDialog());
  EXPECT_EQ(nullptr, GetUILayer().GetModule());
}

}  // namespace
