// Application events, the host's own save question, Save As through the
// dialog, and closing from inside an event.
#include "excel_test_support.h"
#include "office_test_support.h"

namespace winsim::office::test {
namespace {

using Excel::DISPID_NewWorkbook;
using Excel::DISPID_WorkbookBeforeClose;
using Excel::DISPID_WorkbookBeforePrint;
using Excel::DISPID_WorkbookBeforeSave;
using Excel::DISPID_WorkbookOpen;

constexpr HRESULT kExcelError = static_cast<HRESULT>(0x800A03EC);

std::vector<DISPID> Ids(const EventSink& sink) {
  std::vector<DISPID> ids;
  for (const auto& e : sink.events) ids.push_back(e.id);
  return ids;
}

class ExcelEvents : public ExcelTest {
 protected:
  void SetUp() override {
    ExcelTest::SetUp();
    sink = Ptr<EventSink>::Adopt(new EventSink);
    Advise(sink.Get());
  }
  void TearDown() override {
    sink->react = nullptr;
    ExcelTest::TearDown();
  }
  // A never-saved workbook with a change in it.
  Ptr<Excel::_Workbook> DirtyNewBook() {
    EXPECT_EQ(model->New(), S_OK);
    auto book = ActiveBook();
    book->PutSaved(false);
    return book;
  }
  Ptr<EventSink> sink;
};

TEST_F(ExcelEvents, OpenAndNewFireOnceTheWorkbookIsActiveInsideAnEventScope) {
  std::vector<std::u16string> activeAtEvent;
  sink->react = [&](DISPID, Excel::_Workbook&, VARIANT_BOOL*) {
    activeAtEvent.push_back(app->GetActiveWorkbook()->GetName());
    EXPECT_EQ(shell.eventDepth, 1);
  };
  OpenCopy(Fixtures() / "sample.xlsx");
  ASSERT_EQ(model->New(), S_OK);
  EXPECT_EQ(Ids(*sink.Get()), (std::vector<DISPID>{DISPID_WorkbookOpen, DISPID_NewWorkbook}));
  EXPECT_EQ(sink->events[0].book, u"sample.xlsx");
  EXPECT_EQ(sink->events[1].book, u"Book1");
  EXPECT_EQ(activeAtEvent, (std::vector<std::u16string>{u"sample.xlsx", u"Book1"}));
  EXPECT_EQ(app->GetWorkbooks()->GetCount(), 2);
  EXPECT_EQ(app->GetWindows()->GetCount(), 2);
  EXPECT_EQ(shell.eventDepth, 0);
}

TEST_F(ExcelEvents, BeforeCloseCancelPassesFromSinkToSink) {
  auto second = Ptr<EventSink>::Adopt(new EventSink);
  Advise(second.Get());
  struct Case {
    bool firstCancels;
    bool secondClears;
    bool staysOpen;
  };
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    ASSERT_EQ(model->New(), S_OK);
    std::vector<bool> secondSaw;
    sink->react = [&](DISPID id, Excel::_Workbook&, VARIANT_BOOL* cancel) {
      if (id == DISPID_WorkbookBeforeClose && c.firstCancels) *cancel = VARIANT_TRUE;
    };
    second->react = [&](DISPID id, Excel::_Workbook&, VARIANT_BOOL* cancel) {
      if (id != DISPID_WorkbookBeforeClose) return;
      secondSaw.push_back(*cancel != VARIANT_FALSE);
      if (c.secondClears) *cancel = VARIANT_FALSE;
    };
    EXPECT_EQ(RaisedBy([&] { ActiveBook()->DoClose(); }), S_OK);
    EXPECT_EQ(secondSaw, std::vector<bool>{c.firstCancels});
    EXPECT_EQ(app->GetWorkbooks()->GetCount(), c.staysOpen ? 1 : 0);
    sink->react = nullptr;
    second->react = nullptr;
    if (c.staysOpen) ActiveBook()->DoClose(Var(LONG{0}));
  }
  second->react = nullptr;
}

TEST_F(ExcelEvents, CloseInsideBeforeCloseRunsAtOnceAndTheOuterCloseFindsItGone) {
  auto book = DirtyNewBook();
  int inner = 0;
  sink->react = [&](DISPID id, Excel::_Workbook& b, VARIANT_BOOL*) {
    if (id == DISPID_WorkbookBeforeClose && inner++ == 0) b.DoClose(Var(LONG{0}));
  };
  EXPECT_EQ(RaisedBy([&] { book->DoClose(); }), S_OK);
  EXPECT_EQ(Ids(*sink.Get()), (std::vector<DISPID>{DISPID_NewWorkbook, DISPID_WorkbookBeforeClose, DISPID_WorkbookBeforeClose}));
  EXPECT_EQ(app->GetWorkbooks()->GetCount(), 0);
  EXPECT_TRUE(shell.questions.empty()) << "the inner close said not to save";
  EXPECT_FALSE(app->GetActiveWorkbook());
}

TEST_F(ExcelEvents, TheHostsOwnSaveQuestion) {
  struct Case {
    std::optional<SaveAnswer> answer;
    bool saveAsGiven;
    HRESULT raised;
    bool open;
    bool fileWritten;
  };
  const Case cases[] = {
      {SaveAnswer::Yes, true, S_OK, false, true},
      {SaveAnswer::Yes, false, kExcelError, true, false},
      {SaveAnswer::No, false, S_OK, false, false},
      {SaveAnswer::Cancel, false, kExcelError, true, false},
      {std::nullopt, false, kExcelError, true, false},
  };
  for (const Case& c : cases) {
    shell.questions.clear();
    auto book = DirtyNewBook();
    const auto target = TempPath("answered.xlsx");
    if (c.answer) shell.saveAnswers.push_back(*c.answer);
    if (c.saveAsGiven) shell.saveAsAnswers.push_back(target);
    EXPECT_EQ(RaisedBy([&] { book->DoClose(); }), c.raised);
    EXPECT_EQ(app->GetWorkbooks()->GetCount(), c.open ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(target), c.fileWritten);
    if (!c.answer) {
      EXPECT_EQ(shell.questions, std::vector<std::string>{"unanswered save " + Narrow(book->GetName())});
    }
    if (c.open) book->DoClose(Var(LONG{0}));
  }
}

TEST_F(ExcelEvents, BeforeSaveTellsSaveAsUIByValueAndCancelStopsTheSave) {
  auto opened = OpenCopy(Fixtures() / "sample.xlsx");
  opened->PutSaved(false);
  opened->DoSave();
  EXPECT_TRUE(opened->GetSaved());
  auto fresh = DirtyNewBook();
  const auto target = TempPath("fresh.xlsx");
  shell.saveAsAnswers.push_back(target);
  fresh->DoSave();
  EXPECT_EQ(fresh->GetName(), u"fresh.xlsx");
  ASSERT_EQ(sink->events.size(), 4u);
  EXPECT_EQ(sink->events[1].id, DISPID_WorkbookBeforeSave);
  EXPECT_EQ(sink->events[1].saveAsUI, false);
  EXPECT_EQ(sink->events[3].saveAsUI, true);

  sink->react = [](DISPID id, Excel::_Workbook&, VARIANT_BOOL* cancel) {
    if (id == DISPID_WorkbookBeforeSave || id == DISPID_WorkbookBeforePrint) *cancel = VARIANT_TRUE;
  };
  fresh->PutSaved(false);
  const auto written = std::filesystem::last_write_time(target);
  fresh->DoSave();
  EXPECT_FALSE(fresh->GetSaved());
  EXPECT_EQ(std::filesystem::last_write_time(target), written);
  EXPECT_EQ(model->Print(), S_OK);
  EXPECT_EQ(sink->events.back().id, DISPID_WorkbookBeforePrint);
}

TEST_F(ExcelEvents, SaveAsDialogAnswersWhetherTheUserSaved) {
  auto book = DirtyNewBook();
  auto dialog = app->GetDialogs()->GetItem(Excel::xlDialogSaveAs);
  const auto target = TempPath("chosen.xlsx");
  EXPECT_FALSE(dialog->DoShow(Var(u"suggested.xlsx"), Var(LONG{51})));
  EXPECT_EQ(shell.questions, std::vector<std::string>{"unanswered saveas suggested.xlsx"});
  shell.saveAsAnswers.push_back(target);
  EXPECT_TRUE(dialog->DoShow(Var(u"suggested.xlsx"), Var(LONG{51})));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(book->GetName(), u"chosen.xlsx");
  EXPECT_EQ(book->GetPath(), target.parent_path().u16string());
  EXPECT_TRUE(book->GetSaved());
  EXPECT_EQ(sink->events.back().id, DISPID_WorkbookBeforeSave);
  EXPECT_EQ(sink->events.back().saveAsUI, true);
  EXPECT_EQ(RaisedBy([&] { app->GetDialogs()->GetItem(6); }), E_NOTIMPL);
  EXPECT_EQ(RaisedBy([&] { dialog->DoShow(Var(u"x.xls"), Var(LONG{56})); }), E_NOTIMPL);
}

TEST_F(ExcelEvents, QuitGoesToTheShellWhichSeesTheEventDepth) {
  auto book = DirtyNewBook();
  sink->react = [&](DISPID id, Excel::_Workbook&, VARIANT_BOOL*) {
    if (id == DISPID_WorkbookBeforeClose) app->DoQuit();
  };
  book->DoClose(Var(LONG{0}));
  app->DoQuit();
  EXPECT_EQ(shell.quitDepths, (std::vector<int>{1, 0}));
  // The shell closes every workbook as Close does before it quits.
  ASSERT_EQ(model->New(), S_OK);
  ActiveBook()->PutSaved(false);
  shell.saveAnswers.push_back(SaveAnswer::Cancel);
  EXPECT_EQ(model->CloseAll(), S_FALSE);
  shell.saveAnswers.push_back(SaveAnswer::No);
  EXPECT_EQ(model->CloseAll(), S_OK);
  EXPECT_EQ(model->DocumentCount(), 0u);
}

}  // namespace
}  // namespace winsim::office::test
