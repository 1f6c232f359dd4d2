// Quitting as the hosts do: documents closed first (a cancel stops the
// quit), then OnBeginShutdown and OnDisconnection(0), the add-in released
// and its module unloaded; a Quit asked for inside an event waits for the
// outermost event; the host's own questions come from the queues.
#include <json/json.h>

#include "host_test_support.h"

namespace hosttest {
namespace {

using winsim::office::HostKind;
using winsim::office::SaveAnswer;
namespace testing = winsim::office::testing;

TEST_F(HostTest, QuitClosesDocumentsShutsTheAddinDownAndUnloadsItsModule) {
  WriteLoadKey(HostKind::Word);
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  ASSERT_HRESULT(host.Model().Open("report.docx"), S_OK);
  EXPECT_TRUE(AddinLoaded());
  ASSERT_HRESULT(host.Quit(), S_OK);
  EXPECT_TRUE(host.HasQuit());
  EXPECT_TRUE(state_->documents.empty());
  EXPECT_EQ(AddinLog({"event DocumentBeforeClose", "OnBeginShutdown", "OnDisconnection", "DllCanUnloadNow"}),
            (std::vector<std::string>{"event DocumentBeforeClose report.docx via first",
                                      "event DocumentBeforeClose report.docx via ApplicationEvents4",
                                      "OnBeginShutdown", "OnDisconnection mode=0 custom dims=1 count=0 vt=12",
                                      "DllCanUnloadNow yes"}));
  EXPECT_FALSE(AddinLoaded());
  EXPECT_TRUE(host.ConnectedAddins().empty());
}

TEST_F(HostTest, ACancelledCloseStopsTheQuitAndKeepsTheAddin) {
  WriteLoadKey(HostKind::Excel);
  SetAddinSettings("cancelClose=1\n");
  winsim::office::Host& host = MakeHost(HostKind::Excel);
  ASSERT_HRESULT(host.Start(), S_OK);
  ASSERT_HRESULT(host.Model().Open("book.xlsx"), S_OK);
  EXPECT_HRESULT(host.Quit(), S_FALSE);
  EXPECT_FALSE(host.HasQuit());
  EXPECT_EQ(state_->documents.size(), 1u);
  EXPECT_TRUE(AddinLog({"OnBeginShutdown", "OnDisconnection"}).empty());
  EXPECT_TRUE(AddinLoaded());
}

TEST_F(HostTest, AQuitInsideACloseEventWaitsForTheOutermostEvent) {
  WriteLoadKey(HostKind::Word);
  SetAddinSettings("quitInClose=1\n");
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  ASSERT_HRESULT(host.Model().Open("a.docx"), S_OK);
  ASSERT_HRESULT(host.Model().Close(u"a.docx"), S_OK);
  // The handler's Quit returned at once; nothing was shut down inside it.
  EXPECT_EQ(AddinLog({"Quit inside", "OnBeginShutdown"}), std::vector<std::string>{"Quit inside the close answered 0"});
  EXPECT_FALSE(host.HasQuit());
  winsim::testing::PumpMessages();
  EXPECT_TRUE(host.HasQuit());
  EXPECT_EQ(AddinLog({"OnBeginShutdown", "OnDisconnection"}).size(), 2u);
  EXPECT_FALSE(AddinLoaded());
}

TEST_F(HostTest, ANestedCloseInsideTheCloseEventRunsAtOnceAndTheOuterCloseFindsItGone) {
  WriteLoadKey(HostKind::Word);
  SetAddinSettings("nestedClose=1\n");
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  ASSERT_HRESULT(host.Model().Open("a.docx"), S_OK);
  ASSERT_HRESULT(host.Model().Close(u"a.docx"), S_OK);
  EXPECT_TRUE(state_->documents.empty());
  EXPECT_EQ(AddinLog({"nested Close"}), std::vector<std::string>{"nested Close answered 0"});
  // The nested close fired the event again (on both interfaces) inside the first.
  EXPECT_EQ(AddinLog({"event DocumentBeforeClose"}).size(), 4u);
}

TEST_F(HostTest, AQuitAskedByARibbonClickRunsWhenTheClickReturns) {
  WriteLoadKey(HostKind::Word);
  SetAddinSettings("quitOnAction=1\n");
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  ASSERT_HRESULT(host.ClickRibbon(u"sealButton"), S_OK);
  EXPECT_TRUE(host.HasQuit());
  EXPECT_EQ(AddinLog({"Quit inside", "OnBeginShutdown"}),
            (std::vector<std::string>{"Quit inside onAction answered 0", "OnBeginShutdown"}));
}

TEST_F(HostTest, TheHostsOwnQuestionsAreAnsweredFromTheQueuesAndUnansweredOnesRecorded) {
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(false), S_OK);
  winsim::office::ShellServices& shell = *state_->shell;
  testing::QueueSaveAnswer(SaveAnswer::No);
  testing::QueueSaveAnswer(SaveAnswer::Yes);
  testing::QueueSaveAsAnswer(std::filesystem::path("/tmp/x.docx"));
  testing::QueueSaveAsAnswer(std::nullopt);
  EXPECT_EQ(shell.AskSaveChanges(u"a.docx"), SaveAnswer::No);
  EXPECT_EQ(shell.AskSaveChanges(u"b.docx"), SaveAnswer::Yes);
  EXPECT_EQ(shell.AskSaveChanges(u"c.docx"), SaveAnswer::Cancel) << "nothing queued: cancel";
  EXPECT_EQ(shell.AskSaveAs(u"b.docx"), std::filesystem::path("/tmp/x.docx"));
  EXPECT_EQ(shell.AskSaveAs(u"d.docx"), std::nullopt);
  EXPECT_EQ(shell.AskSaveAs(u"e.docx"), std::nullopt) << "nothing queued: cancel";
  std::vector<std::string> record;
  for (const testing::HostQuestion& q : testing::HostQuestions())
    record.push_back(q.kind + " " + winsim::Utf16ToUtf8(q.document) + " " + q.answer + (q.answered ? "" : " unanswered"));
  EXPECT_EQ(record, (std::vector<std::string>{"save a.docx no", "save b.docx yes", "save c.docx cancel unanswered",
                                              "saveas b.docx /tmp/x.docx", "saveas d.docx cancel",
                                              "saveas e.docx cancel unanswered"}));
  Json::Value dump;
  Json::Reader().parse(host.Dump(), dump);
  ASSERT_EQ(dump["unansweredQuestions"].size(), 2u);
  EXPECT_EQ(dump["unansweredQuestions"][1]["kind"].asString(), "saveas");
  EXPECT_EQ(dump["unansweredQuestions"][1]["document"].asString(), "e.docx");
}

}  // namespace
}  // namespace hosttest
