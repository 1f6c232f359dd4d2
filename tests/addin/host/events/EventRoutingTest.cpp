// The sinks on the host's application events: each event reaches its one
// handler slot once, through the sink and interface the add-in's sink map
// names, whatever else the host delivers to the other sinks; and nothing a
// handler throws reaches the host.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EventsHostFixture.h"

namespace {

using events_testing::HostEventsTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;

// Logs which handler slot each host event lands in, so the tests can compare the log with a list.
// StartRecording starts a simulated host, replaces the fixture's sinks with recorder_, which
// passes events on to recording_, and leaves one saved document open with the log empty. The
// recording tests then drive the object model from there. Tests that loop over host kinds call
// TearDown at the end of each round, and the framework calls it once more afterwards.
class RecordingSlots : public IAddinEventSlots {
 public:
  std::vector<std::string> calls;
  bool throwOnOpen = false;
  bool sawCancelPlace = true;

  void OnNewDocument(IDispatch* d) override { Saw("NewDocument", d); }
  void OnDocumentOpen(IDispatch* d) override {
    Saw("DocumentOpen", d);
    if (throwOnOpen) throw std::runtime_error("handler failed");
  }
  void OnDocumentBeforeSave(IDispatch* d, VARIANT_BOOL*, VARIANT_BOOL* cancel) override {
    Saw("DocumentBeforeSave", d, cancel);
  }
  void OnDocumentBeforeClose(IDispatch* d, VARIANT_BOOL* cancel) override { Saw("DocumentBeforeClose", d, cancel); }
  void OnDocumentBeforePrint(IDispatch* d, VARIANT_BOOL* cancel) override { Saw("DocumentBeforePrint", d, cancel); }
  void OnNewWorkbook(IDispatch* w) override { Saw("NewWorkbook", w); }
  void OnWorkbookOpen(IDispatch* w) override {
    Saw("WorkbookOpen", w);
    if (throwOnOpen) throw std::runtime_error("handler failed");
  }
  void OnWorkbookBeforeSave(IDispatch* w, VARIANT_BOOL, VARIANT_BOOL* cancel) override {
    Saw("WorkbookBeforeSave", w, cancel);
  }
  void OnWorkbookBeforeClose(IDispatch* w, VARIANT_BOOL* cancel) override { Saw("WorkbookBeforeClose", w, cancel); }
  void OnWorkbookBeforePrint(IDispatch* w, VARIANT_BOOL* cancel) override { Saw("WorkbookBeforePrint", w, cancel); }

 private:
  // A null document changes the logged text, so "DocumentOpen without document" fails the
  // comparison with "DocumentOpen" and needs no check of its own.
  void Saw(const std::string& event, IDispatch* document, VARIANT_BOOL* cancel = nullptr) {
    calls.push_back(event + (document != nullptr ? "" : " without document"));
    // Slots without a cancel argument leave the default null, so only names containing "Before"
    // are judged. Once false the flag stays false; emptying calls does not set it again.
    if (event.find("Before") != std::string::npos && cancel == nullptr) sawCancelPlace = false;
  }
};

class EventRoutingTest : public HostEventsTest {
 protected:
  // The recording slots in place of the handlers, and a saved document of
  // the host's kind open.
  void StartRecording(HostKind kind) {
    StartHost(kind);
    // Otherwise the add-in's own handlers would run on the same events beside the recorder.
    sinks_.Unadvise();
    ASSERT_EQ(S_OK, recorder_.Advise(host_->Model().Application(), Adapter().GetHostKind(), &recording_));
    const bool wordLike = kind == HostKind::Word || kind == HostKind::WpsWriter;
    ASSERT_EQ(S_OK, Model().New());
    path_ = office_test::TempPath(wordLike ? "routed.docx" : "routed.xlsx");
    ASSERT_EQ(S_OK, Model().SaveAs(path_));
    // Creating the document above is itself an event. Without this the "new" case for Word would
    // find an older entry ahead of its single NewDocument.
    recording_.calls.clear();
  }
  void TearDown() override {
    // The recorder lets go before the base class destroys the host it is advised on.
    recorder_.Unadvise();
    HostEventsTest::TearDown();
  }

  RecordingSlots recording_;
  CHostEventSinks recorder_;
  std::filesystem::path path_;
};

TEST_F(EventRoutingTest, EachHostEventReachesItsOneSlotOnce) {
  struct Case {
    HostKind kind;
    const char* action;
    std::function<HRESULT(winsim::office::ObjectModel&, const std::filesystem::path&)> act;
    std::vector<std::string> expected;
  };
  using HostModel = winsim::office::ObjectModel;
  using Path = std::filesystem::path;
  // The close has to succeed before the open is tried, and its event counts too: for Word the list
  // is DocumentBeforeClose, then DocumentOpen. A failed close becomes the result, so the S_OK
  // assertion catches it.
  const auto reopen = [](HostModel& m, const Path& p) {
    const HRESULT closed = m.Close(u"");
    return FAILED(closed) ? closed : m.Open(p);
  };
  const std::vector<Case> cases = {
      {HostKind::Word, "new", [](HostModel& m, const Path&) { return m.New(); }, {"NewDocument"}},
      {HostKind::Word, "open", reopen, {"DocumentBeforeClose", "DocumentOpen"}},
      {HostKind::Word, "save", [](HostModel& m, const Path&) { return m.Save(); }, {"DocumentBeforeSave"}},
      {HostKind::Word, "print", [](HostModel& m, const Path&) { return m.Print(); }, {"DocumentBeforePrint"}},
      {HostKind::WpsWriter, "open", reopen, {"DocumentBeforeClose", "DocumentOpen"}},
      {HostKind::Excel, "new", [](HostModel& m, const Path&) { return m.New(); }, {"NewWorkbook"}},
      {HostKind::Excel, "open", reopen, {"WorkbookBeforeClose", "WorkbookOpen"}},
      {HostKind::Excel, "save", [](HostModel& m, const Path&) { return m.Save(); }, {"WorkbookBeforeSave"}},
      {HostKind::Excel, "print", [](HostModel& m, const Path&) { return m.Print(); }, {"WorkbookBeforePrint"}},
      {HostKind::Et, "open", reopen, {"WorkbookBeforeClose", "WorkbookOpen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " in host kind " + std::to_string(static_cast<int>(c.kind)));
    StartRecording(c.kind);
    ASSERT_EQ(S_OK, c.act(Model(), path_));
    EXPECT_EQ(c.expected, recording_.calls);
    EXPECT_TRUE(recording_.sawCancelPlace) << "every Before event hands its cancel place on";
    TearDown();
  }
}

TEST_F(EventRoutingTest, NoEventArrivesOnceUnadvised) {
  StartRecording(HostKind::Word);
  recorder_.Unadvise();
  EXPECT_FALSE(recorder_.IsAdvised());
  ASSERT_EQ(S_OK, Model().New());
  EXPECT_TRUE(recording_.calls.empty());
}

TEST_F(EventRoutingTest, AThrowingHandlerNeitherReachesTheHostNorStopsTheOpen) {
  for (const HostKind kind : {HostKind::Word, HostKind::Excel}) {
    StartRecording(kind);
    // Still true in the second round, which does no harm: the set-up creates and saves a document
    // but never opens one.
    recording_.throwOnOpen = true;
    ASSERT_EQ(S_OK, Model().Close(u""));
    EXPECT_EQ(S_OK, Model().Open(path_));
    // The close took away the only document, so a count of one means the open went through
    // although the slot threw.
    EXPECT_EQ(1u, Model().DocumentCount());
    TearDown();
  }
}

TEST_F(EventRoutingTest, AdviceNeedsAKnownHostKindAndSlots) {
  StartHost(HostKind::Word);
  CHostEventSinks sinks;
  // A separate object is used because the fixture's sinks_ are already advised. Each call spoils
  // one argument, the kind or the slots, so the two error codes can be told apart.
  EXPECT_EQ(E_INVALIDARG, sinks.Advise(host_->Model().Application(), 0, &recording_));
  EXPECT_EQ(E_POINTER, sinks.Advise(host_->Model().Application(), 1, nullptr));
  EXPECT_FALSE(sinks.IsAdvised());
}

}  // namespace
