// The application events on both Word event interfaces: one delivery per
// sink in advise order, cancel passed from sink to sink, a Close or Quit
// asked for inside a handler, and the host's own save question.
#include "office/testing/host_testing.h"
#include "office_test_support.h"
#include "winsim/machine.h"
#include "word_test_support.h"

namespace winsim::office::word::test {
namespace {

using Word::DIID_ApplicationEvents2;
using Word::DIID_ApplicationEvents3;

class EventsTest : public WordTest {};

// Sinks a and c use one interface and b the other, yet b is called between them: the order is that
// of advising, not grouped by interface. The journal shows ids 9 for new, 4 for open and 7 for
// print.
TEST_F(EventsTest, EveryEventReachesEverySinkOfEitherInterfaceInAdviseOrder) {
  std::vector<std::string> journal;
  auto* a = new EventSink("a", &journal);
  auto* b = new EventSink("b", &journal);
  auto* c = new EventSink("c", &journal);
  Advise(DIID_ApplicationEvents2, a);
  Advise(DIID_ApplicationEvents3, b);
  Advise(DIID_ApplicationEvents2, c);
  ASSERT_EQ(model_->New(), S_OK);
  ASSERT_EQ(model_->Open(HandWorkedDocx("open.docx", 3)), S_OK);
  EXPECT_EQ(model_->Print(), S_OK);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:9", "b:9", "c:9", "a:4", "b:4", "c:4", "a:7", "b:7", "c:7"}));
  // Drops the test's own reference from new, which it held besides the connection's.
  a->Release();
  b->Release();
  c->Release();
}

// The first sink cancels and the second only looks at the flag, each on a different interface, so
// the test shows that both get the same Cancel value.
TEST_F(EventsTest, CancelPassesFromSinkToSinkAndKeepsTheDocumentOpen) {
  std::vector<std::string> journal;
  std::vector<bool> seenCancel;
  auto* first = new EventSink("first", &journal, [](DISPID id, DISPPARAMS& p) {
    if (id == Word::kDocumentBeforeClose || id == Word::kDocumentBeforePrint) Cancel(p);
  });
  auto* second = new EventSink("second", &journal, [&](DISPID id, DISPPARAMS& p) {
    // Arguments arrive last to first, so Cancel, the last parameter, is at index 0.
    if (id == Word::kDocumentBeforeClose || id == Word::kDocumentBeforePrint)
      seenCancel.push_back(*p.rgvarg[0].pboolVal != VARIANT_FALSE);
  });
  Advise(DIID_ApplicationEvents3, first);
  Advise(DIID_ApplicationEvents2, second);
  ASSERT_EQ(model_->Open(HandWorkedDocx("kept.docx", 3)), S_OK);
  // A cancelled close or print is reported as S_FALSE, not as an error.
  EXPECT_EQ(model_->Close(u""), S_FALSE);
  EXPECT_EQ(model_->Print(), S_FALSE);
  Active()->CloseDocument(Word::LongArg(0));  // cancelled too: no error, still open
  EXPECT_EQ(model_->DocumentCount(), 1u);
  // One entry each for Close, Print and CloseDocument: the second sink was still called after the
  // cancel and saw it.
  EXPECT_EQ(seenCancel, (std::vector<bool>{true, true, true}));
  first->Release();
  second->Release();
}

TEST_F(EventsTest, CloseInsideBeforeCloseRunsAtOnceAndTheOuterCloseDoesNothing) {
  std::vector<std::string> journal;
  int depth = 0;
  auto* sink = new EventSink("s", &journal, [&](DISPID id, DISPPARAMS& p) {
    // The nested close raises this event again; without the depth check the handler would close
    // without end.
    if (id != Word::kDocumentBeforeClose || depth > 0) return;
    ++depth;
    // As the add-in does: cancel the host's close, save, and close itself.
    Cancel(p);
    Word::_Document* doc = EventDocument(p);
    doc->SaveDocument();
    doc->CloseDocument();
    --depth;
  });
  Advise(DIID_ApplicationEvents2, sink);
  ASSERT_EQ(model_->Open(HandWorkedDocx("nested.docx", 3)), S_OK);
  Active()->GetShapes()->AddTextboxAt(1, 10, 10, 50, 20);  // unsaved now
  // The outer close succeeds although its event was cancelled, because the document was already
  // gone when the handler returned.
  EXPECT_EQ(model_->Close(u""), S_OK);
  EXPECT_EQ(model_->DocumentCount(), 0u);
  // The nested close fired the event again; the save made the question unnecessary.
  EXPECT_EQ(journal, (std::vector<std::string>{"s:4", "s:6", "s:8", "s:6"}));
  EXPECT_TRUE(shell_->questions.empty());
  sink->Release();
}

TEST_F(EventsTest, QuitInsideAnEventWaitsForTheOutermostEventAndClosesEverything) {
  std::vector<std::string> journal;
  bool asked = false;
  auto* sink = new EventSink("s", &journal, [&](DISPID id, DISPPARAMS&) {
    // Acts on the first close event only, so closing the remaining documents for the quit doesn't
    // ask for it again.
    if (id != Word::kDocumentBeforeClose || asked) return;
    asked = true;
    App().QuitApplication(Word::LongArg(0));
    EXPECT_EQ(shell_->quits, 0);  // not while the event runs
  });
  Advise(DIID_ApplicationEvents3, sink);
  ASSERT_EQ(model_->New(), S_OK);
  ASSERT_EQ(model_->New(), S_OK);
  // Leaves the active document unsaved, so an unwanted save question would show up in the list
  // checked below.
  Active()->GetShapes()->AddTextboxAt(1, 10, 10, 50, 20);
  // Only Document1 is asked to close, but the quit waiting behind the event takes the other
  // document too.
  EXPECT_EQ(model_->Close(u"Document1"), S_OK);
  EXPECT_EQ(shell_->quits, 1);
  EXPECT_EQ(model_->DocumentCount(), 0u);
  EXPECT_TRUE(shell_->questions.empty());  // Quit(0): nothing saved, nothing asked
  sink->Release();
}

TEST_F(EventsTest, SaveFiresBeforeSaveWithSaveAsUiForANeverSavedDocument) {
  std::vector<bool> saveAsUi;
  auto* sink = new EventSink("s", nullptr, [&](DISPID id, DISPPARAMS& p) {
    // With the arguments last to first, Cancel is at index 0, SaveAsUI at 1 and the document at 2.
    if (id == Word::kDocumentBeforeSave) saveAsUi.push_back(*p.rgvarg[1].pboolVal != VARIANT_FALSE);
  });
  Advise(DIID_ApplicationEvents2, sink);
  ASSERT_EQ(model_->New(), S_OK);
  const auto target = office::test::TempPath("saved.docx");
  // The single answer is for the first save, which needs a path; the second reuses that path, so
  // one question is expected for two saves.
  shell_->saveAsAnswers.push_back(target);
  Active()->SaveDocument();
  Active()->SaveDocument();
  EXPECT_EQ(saveAsUi, (std::vector<bool>{true, false}));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(Active()->GetName(), u"saved.docx");
  EXPECT_EQ(shell_->questions, std::vector<std::string>{"saveas Document1"});
  sink->Release();
}

// The host's own question for an unsaved document whose close nobody
// cancelled: answered from the queue; none queued counts as cancel.
TEST_F(EventsTest, SaveQuestionAnswersFromTheQueue) {
  struct Case {
    const char* what;
    std::vector<SaveAnswer> answers;
    // A path answers the save-as question; nullopt stands for the user cancelling it.
    std::vector<std::optional<std::filesystem::path>> saveAs;
    // 0 discards the changes without asking; -1 saves without the yes-or-no question but still
    // asks for a path, as the document has none.
    long saveChanges;  // -2: omitted
    HRESULT expected;
    bool closed;
    bool written;
    std::vector<std::string> questions;
  };
  const auto target = office::test::TempPath("answered.docx");
  const std::vector<Case> cases{
      {"nothing queued", {}, {}, -2, Word::kErrorCancelled, false, false, {"unanswered save Document1"}},
      {"cancel", {SaveAnswer::Cancel}, {}, -2, Word::kErrorCancelled, false, false, {"save Document1"}},
      {"no", {SaveAnswer::No}, {}, -2, S_OK, true, false, {"save Document1"}},
      {"yes, then a path", {SaveAnswer::Yes}, {target}, -2, S_OK, true, true, {"save Document1", "saveas Document1"}},
      {"yes, then cancel", {SaveAnswer::Yes}, {std::nullopt}, -2, Word::kErrorCancelled, false, false,
       {"save Document1", "saveas Document1"}},
      {"do not save", {}, {}, 0, S_OK, true, false, {}},
      {"save", {}, {target}, -1, S_OK, true, true, {"saveas Document1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one target file, so a file left by an earlier case would spoil the check for
    // a written one.
    std::filesystem::remove(target);
    shell_->questions.clear();
    ASSERT_EQ(model_->New(), S_OK);
    auto doc = Active();
    // The added text box makes the document unsaved; without a change there would be nothing to
    // ask about.
    doc->GetShapes()->AddTextboxAt(1, 10, 10, 50, 20);
    shell_->saveAnswers.assign(c.answers.begin(), c.answers.end());
    shell_->saveAsAnswers.assign(c.saveAs.begin(), c.saveAs.end());
    EXPECT_EQ(ErrorOf([&] { doc->CloseDocument(c.saveChanges == -2 ? Word::Missing() : Word::LongArg(c.saveChanges)); }),
              c.expected);
    EXPECT_EQ(model_->DocumentCount(), c.closed ? 0u : 1u);
    EXPECT_EQ(std::filesystem::exists(target), c.written);
    EXPECT_EQ(shell_->questions, c.questions);
    // Where the close was cancelled the document is still open, so it is discarded here, with no
    // question, before the next case.
    if (!c.closed) doc->CloseDocument(Word::LongArg(0));
    ASSERT_EQ(model_->DocumentCount(), 0u);
    // Each case makes Document1 again: the counter is reset by a fresh model.
    doc.Reset();
    app_.Reset();
    // The shell must not keep pointing to the old model, which is destroyed by the assignment on
    // the next line. The document and application references are dropped before that for the same
    // reason.
    shell_->model = nullptr;
    model_ = CreateObjectModel(*shell_);
    shell_->model = model_.get();
    ASSERT_EQ(model_->Application()->QueryInterface(Word::IID__Application, app_.OutVoid()), S_OK);
  }
}

}  // namespace
}  // namespace winsim::office::word::test
