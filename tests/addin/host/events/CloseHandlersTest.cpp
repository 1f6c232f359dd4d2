// The add-in's save question when a document or workbook closes: it is about
// the document the host closes (here never the active one unless said), a
// failed save keeps that document open, and the host asks nothing itself.
#include <string>
#include <vector>

#include "EventsHostFixture.h"

namespace {

using events_testing::HostEventsTest;
using events_testing::Ptr;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;
namespace office_testing = winsim::office::testing;

// Encodes unit by unit into one, two or three bytes. 是 (U+662F) takes the last branch: 0xE0 | 6 is
// E6, the middle six bits give 98 and the low six AF.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Counts the calls logged under exactly this member name. Tests clear the log just before the
// close, so the calls of their own set-up do not count.
int CallsOf(const std::string& member) {
  int count = 0;
  for (const auto& call : office_testing::Calls()) count += call.member == member ? 1 : 0;
  return count;
}

class WordCloseTest : public HostEventsTest {
 protected:
  // A.docx and B.docx open, both with unsaved changes, B active; each has a
  // seal record in the store.
  void OpenTwoChangedDocuments(HostKind kind = HostKind::Word) {
    StartHost(kind);
    OpenWordDocument("A.docx");
    // Taken while A is still the active document; opening B makes B active.
    a_ = WordApp()->GetActiveDocument();
    OpenWordDocument("B.docx");
    b_ = WordApp()->GetActiveDocument();
    RunTimingEventsAfter(1.0);  // the open tasks read the seals of the active document
    // Remember files a record under the active document, so A is activated for A1 and B for B1. B
    // comes last because the tests need it to stay active while A closes.
    ASSERT_EQ(S_OK, Model().Activate(u"A.docx"));
    Remember("A1");
    ASSERT_EQ(S_OK, Model().Activate(u"B.docx"));
    Remember("B1");
    a_->PutSaved(false);
    b_->PutSaved(false);
    // Boxes from the set-up would spoil the tests' count of exactly one question.
    winsim::testing::ClearMessageBoxCalls();
  }
  // The store takes over the record. The name is built by FormatDataShapeName with 1, and a test
  // has to build it the same way to find the record again.
  void Remember(const std::string& code) {
    auto record = std::make_unique<SES_ESealInfo2>();
    record->DataId = FormatDataShapeName(code, 1);
    GetThreadSealInfoStore().AddSealInfo(std::move(record));
  }
  std::u16string ActiveName() { return WordApp()->GetActiveDocument()->GetName(); }

  Ptr<Word::_Document> a_;
  Ptr<Word::_Document> b_;
};

TEST_F(WordCloseTest, TheQuestionIsAboutTheClosingDocumentAndEachAnswerActsOnIt) {
  struct Case {
    int answer;
    bool aStaysOpen;
    bool aSaved;  // A's saved flag afterwards, when it stays open or was saved
  };
  // Yes saves A and lets it close, No closes it unsaved, Cancel keeps it open. With two documents
  // open, that leaves 1, 1 and 2.
  const std::vector<Case> cases = {{IDYES, false, true}, {IDNO, false, false}, {IDCANCEL, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("answer " + std::to_string(c.answer));
    OpenTwoChangedDocuments();
    // The store knows a document by its IUnknown pointer. It is taken before the close and
    // afterwards serves just as a key to look up.
    void* const aKey = static_cast<IUnknown*>(a_.Get());
    ASSERT_TRUE(GetThreadSealInfoStore().HasDocumentEntryOf(aKey));
    // Queued ahead, because the question is put and answered inside Close.
    winsim::testing::QueueMessageBoxAnswer(c.answer);
    office_testing::ClearCalls();
    Model().Close(u"A.docx");

    const auto boxes = winsim::testing::MessageBoxCalls();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("是否保存对 A.docx 的更改？", Utf8(boxes[0].text));
    EXPECT_EQ(u"Microsoft Word", boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING | MB_YESNOCANCEL), boxes[0].type);
    EXPECT_EQ(nullptr, boxes[0].owner);
    EXPECT_TRUE(office_testing::HostQuestions().empty()) << "the host asks nothing of its own";

    EXPECT_EQ(c.aStaysOpen ? 2u : 1u, Model().DocumentCount());
    // A was closed by name from behind B. A handler that went by the active document would ask
    // about B, save it or drop its records, and the checks on B here would fail.
    EXPECT_EQ(u"B.docx", ActiveName());
    EXPECT_FALSE(b_->GetSaved()) << "the active document is neither saved nor closed";
    EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo(FormatDataShapeName("B1", 1)))
        << "the active document keeps its seal records";
    // Dropping its changes drops the closing document's records with it;
    // kept open, it keeps them.
    if (c.answer == IDNO) {
      EXPECT_FALSE(GetThreadSealInfoStore().HasDocumentEntryOf(aKey));
    }
    if (c.answer == IDCANCEL) {
      EXPECT_TRUE(GetThreadSealInfoStore().HasDocumentEntryOf(aKey));
    }
    // Yes must save exactly once, and the other two answers must not save at all.
    EXPECT_EQ(c.answer == IDYES ? 1 : 0, CallsOf("Word.Document.Save"));
    if (c.aStaysOpen) {
      EXPECT_FALSE(a_->GetSaved());
    }
    EXPECT_TRUE(HasMouseHook()) << "another document is still open";
    // Called by hand so that the next answer meets a fresh host. The framework calls it again
    // after the test, so TearDown has to bear a second call.
    TearDown();
  }
}

TEST_F(WordCloseTest, ASaveThatFailsKeepsTheDocumentOpen) {
  OpenTwoChangedDocuments();
  winsim::testing::QueueMessageBoxAnswer(IDYES);
  // The user said yes, but Save returns E_FAIL. The close must then be called off, or the changes
  // would be lost: both documents remain and A still counts as changed.
  office_testing::FailCall("Word.Document.Save", 1, E_FAIL);
  Model().Close(u"A.docx");
  EXPECT_EQ(2u, Model().DocumentCount());
  EXPECT_FALSE(a_->GetSaved());
  EXPECT_TRUE(office_testing::HostQuestions().empty());
}

TEST_F(WordCloseTest, ASavedDocumentClosesWithoutAQuestion) {
  OpenTwoChangedDocuments(HostKind::WpsWriter);
  // A's saved flag alone decides here: B still has unsaved changes, yet closing A brings up no
  // question.
  a_->PutSaved(true);
  Model().Close(u"A.docx");
  EXPECT_TRUE(winsim::testing::MessageBoxCalls().empty());
  EXPECT_EQ(1u, Model().DocumentCount());
}

TEST_F(WordCloseTest, WpsAsksUnderItsOwnName) {
  OpenTwoChangedDocuments(HostKind::WpsWriter);
  // Cancel keeps the document open; this test is about the caption, which must name the WPS
  // program and not Word.
  winsim::testing::QueueMessageBoxAnswer(IDCANCEL);
  Model().Close(u"A.docx");
  ASSERT_EQ(1u, winsim::testing::MessageBoxCalls().size());
  EXPECT_EQ("WPS 文字", Utf8(winsim::testing::MessageBoxCalls()[0].caption));
}

TEST_F(WordCloseTest, SavingTheLastDocumentClosesItQuitsTheHostAndRemovesTheHook) {
  StartHost(HostKind::Word);
  OpenWordDocument("only.docx");
  RunTimingEventsAfter(1.0);
  // Makes sure that the hook was there at first, so its absence at the end means something.
  ASSERT_TRUE(HasMouseHook());
  WordApp()->GetActiveDocument()->PutSaved(false);
  winsim::testing::QueueMessageBoxAnswer(IDYES);
  office_testing::ClearCalls();
  Model().Close(u"");
  EXPECT_EQ(0u, Model().DocumentCount());
  EXPECT_EQ(1, CallsOf("Word.Document.Save"));
  winsim::testing::PumpMessages();  // the quit asked for inside the event
  EXPECT_TRUE(host_->HasQuit());
  EXPECT_FALSE(HasMouseHook());
}

class SheetCloseTest : public HostEventsTest {
 protected:
  Ptr<Excel::_Workbook> Active() { return ExcelApp()->GetActiveWorkbook(); }
  // A new, never saved workbook, with a change.
  void NewChangedWorkbook() {
    ASSERT_EQ(S_OK, Model().New());
    // Clearing the saved flag is what makes the close ask. The workbook has no file yet, so a yes
    // has to go through the Save As dialog.
    Active()->PutSaved(false);
  }
  // A workbook saved at a path, then changed.
  Ptr<Excel::_Workbook> SavedChangedWorkbook(const std::string& name) {
    // Saving to a path first gives the workbook a file, so a later yes goes through Workbook.Save
    // and needs no dialog. The flag is cleared after SaveAs, which would otherwise leave nothing
    // to ask about.
    EXPECT_EQ(S_OK, Model().New());
    EXPECT_EQ(S_OK, Model().SaveAs(office_test::TempPath(name)));
    auto book = Active();
    book->PutSaved(false);
    return book;
  }
};

TEST_F(SheetCloseTest, YesOnANewWorkbookOpensSaveAsInTheDocumentsFolderAsXlsx) {
  StartHost(HostKind::Excel);
  NewChangedWorkbook();
  // Read now, because the workbook is gone once Close returns.
  const std::u16string name = Active()->GetName();
  const auto target = office_test::TempPath("chosen.xlsx");
  // Two answers wait: yes for the question, and this path for the Save As dialog that the yes
  // leads to.
  office_testing::QueueSaveAsAnswer(target);
  winsim::testing::QueueMessageBoxAnswer(IDYES);
  office_testing::ClearCalls();
  Model().Close(u"");

  const auto boxes = winsim::testing::MessageBoxCalls();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(u"Microsoft Excel", boxes[0].caption);
  EXPECT_EQ(u"是否保存对 " + name + u" 的更改？", boxes[0].text);
  // Without this flag the test would pass when no dialog was opened, as the loop would simply find
  // nothing to check.
  bool shown = false;
  for (const auto& call : office_testing::Calls()) {
    if (call.member != "Excel.Dialog.Show") continue;
    shown = true;
    ASSERT_EQ(2u, call.arguments.size());
    // The proposed path must lie in the documents folder and carry the workbook's own name.
    EXPECT_NE(std::string::npos, call.arguments[0].find("documents\\" + Utf8(name))) << call.arguments[0];
    // The second argument is the file format; 51 is the xlsx workbook format in Excel's object
    // model.
    EXPECT_EQ("51", call.arguments[1]);
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(0u, Model().DocumentCount());
  EXPECT_FALSE(HasMouseHook()) << "the last workbook went";
}

TEST_F(SheetCloseTest, ACancelledSaveAsKeepsTheLastWorkbookOpenAndTheHookInstalled) {
  StartHost(HostKind::Et);
  NewChangedWorkbook();
  ASSERT_TRUE(HasMouseHook());
  // No path means that the user cancels the dialog. That has to count like a failed save, so the
  // workbook stays open and changed although the question was answered with yes.
  office_testing::QueueSaveAsAnswer(std::nullopt);
  winsim::testing::QueueMessageBoxAnswer(IDYES);
  Model().Close(u"");
  ASSERT_EQ(1u, winsim::testing::MessageBoxCalls().size());
  EXPECT_EQ("WPS 表格", Utf8(winsim::testing::MessageBoxCalls()[0].caption));
  EXPECT_EQ(1u, Model().DocumentCount());
  EXPECT_FALSE(Active()->GetSaved());
  // The hook goes with the last workbook, so a close that was called off must not have removed it
  // already.
  EXPECT_TRUE(HasMouseHook());
  const auto questions = office_testing::HostQuestions();
  ASSERT_EQ(1u, questions.size()) << "only the Save As dialog the add-in opened";
  EXPECT_EQ("saveas", questions[0].kind);
  EXPECT_EQ("cancel", questions[0].answer);
}

TEST_F(SheetCloseTest, EachAnswerActsOnTheClosingWorkbookNotTheActiveOne) {
  struct Case {
    int answer;
    bool failSave;
    bool staysOpen;
  };
  // The second case is the one to watch: the answer is yes but the save fails, so the workbook
  // stays and the count remains 2, as it does for Cancel.
  const std::vector<Case> cases = {
      {IDYES, false, false}, {IDYES, true, true}, {IDNO, false, false}, {IDCANCEL, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("answer " + std::to_string(c.answer) + (c.failSave ? ", the save fails" : ""));
    StartHost(HostKind::Excel);
    auto closing = SavedChangedWorkbook("closing.xlsx");
    // Made last, so it is the active workbook while closing.xlsx is closed by name.
    auto active = SavedChangedWorkbook("active.xlsx");
    // Clears what making the two workbooks left in the logs, so the counts below belong to the
    // close.
    winsim::testing::ClearMessageBoxCalls();
    office_testing::ClearCalls();
    if (c.failSave) office_testing::FailCall("Excel.Workbook.Save", 1, E_FAIL);
    winsim::testing::QueueMessageBoxAnswer(c.answer);
    Model().Close(u"closing.xlsx");

    ASSERT_EQ(1u, winsim::testing::MessageBoxCalls().size());
    EXPECT_EQ(u"是否保存对 closing.xlsx 的更改？", winsim::testing::MessageBoxCalls()[0].text);
    EXPECT_EQ(c.staysOpen ? 2u : 1u, Model().DocumentCount());
    EXPECT_EQ(u"active.xlsx", Active()->GetName());
    EXPECT_FALSE(active->GetSaved()) << "the active workbook is left alone";
    EXPECT_TRUE(office_testing::HostQuestions().empty());
    // A failed attempt is logged too, so both yes cases expect one call.
    EXPECT_EQ(c.answer == IDYES ? 1 : 0, CallsOf("Excel.Workbook.Save"));
    if (c.staysOpen) {
      EXPECT_FALSE(closing->GetSaved());
    }
    // Each case needs its own host and its own two workbooks; with the old ones left open the
    // document counts would be off.
    TearDown();
  }
}

}  // namespace
